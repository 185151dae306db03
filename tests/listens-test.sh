#!/usr/bin/env bash
# The real player sharing what is heard with the tests' ListenBrainz server
# (a program of its own), on the test run's sound server, its token in the
# Secret Service the run started (secret-service.sh):
#   listens-test.sh ORVEL LISTEN_TEST_SERVER DATA_FOLDER
# A listen made while the server is away waits on disk and survives a kill
# (SIGKILL); the next start sends it once the server is back. A listen the
# server took but never answered for, the player killed meanwhile, is not
# sent again by the next start. The token is never in the settings file,
# nor in what the player writes to standard error.
set -euo pipefail
orvel=$1
server=$2
data=$3
work=$(mktemp -d)
[ -n "${KEEP_WORK:-}" ] && echo "work: $work" >&2
player=
serving=
cleanup() {
    [ -n "$player" ] && kill -9 "$player" 2>/dev/null
    [ -n "$serving" ] && kill "$serving" 2>/dev/null
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    cat "$work/stderr.log" >&2 2>/dev/null
    exit 1
}
wait_for() { # seconds, then a condition (evaluated each time) that must come true
    local seconds=$1 condition=$2
    for _ in $(seq $((seconds * 10))); do
        eval "$condition" && return 0
        sleep 0.1
    done
    return 1
}

mkdir -p "$work/bin" "$work/album" "$work/home"
cp "$orvel" "$work/bin/orvel"
# Its HTTP module beside it, as the build and the package have it.
cp "$(dirname "$orvel")/orvel-http.so" "$work/bin/"
export HOME=$work/home XDG_STATE_HOME=$work/home/state QT_QPA_PLATFORM=offscreen
# Two tracks of 31 s, named in their tags: a listen is half of one heard,
# 15.5 s of real play, each (the shortest a listen may be is 30 s).
for name in First Second; do
    ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=31" -ac 2 -ar 44100 -b:a 64k \
        -metadata artist="Orvel Band" -metadata title="$name" "$work/album/$name.mp3"
done
listens=$XDG_STATE_HOME/orvel/listens

mkfifo "$work/control"
"$server" "$work/address" <"$work/control" >"$work/counts" &
serving=$!
exec 3>"$work/control"
wait_for 10 '[ -s "$work/address" ]' || fail "the test server did not start"
address=$(head -1 "$work/address")
"$server" --keep-token "$address" good-token || fail "the token could not be kept"
printf '[Listens]\r\nShare=1\r\nServer=%s\r\nUser=alice\r\n' "$address" >"$work/bin/Orvel.ini"
stored() {
    echo count >&3
    sleep 0.2
    tail -1 "$work/counts"
}
waiting() { find "$listens" -maxdepth 1 -name '*.json' 2>/dev/null | wc -l; }
start_player() {
    "$work/bin/orvel" "$@" 2>>"$work/stderr.log" &
    player=$!
    wait_for 20 'playerctl -p orvel status >/dev/null 2>&1' || fail "the player does not answer"
}

# Away: the listen waits on disk, and a kill loses it not.
echo away >&3
start_player "$work/album"
wait_for 10 '[ "$(playerctl -p orvel status)" = Playing ]' || fail "the album does not play"
wait_for 25 '[ "$(waiting)" -eq 1 ]' || fail "no listen kept after half the track was heard"
kill -9 "$player"
wait "$player" 2>/dev/null || true
player=
[ "$(waiting)" -eq 1 ] || fail "the listen did not survive the kill"
[ "$(stored)" -eq 0 ] || fail "a listen reached a server that was away"

# Back: the next start sends it, once.
echo back >&3
start_player "$work/album"
wait_for 20 '[ "$(stored)" -eq 1 ]' || fail "the waiting listen was not sent at the next start"
wait_for 10 '[ "$(waiting)" -eq 0 ]' || fail "the listen taken still waits"

# Taken, never answered, killed meanwhile: the next start does not send it
# again. (The album plays on from that start: its next listen comes 15.5 s in.)
echo "silent 1" >&3
wait_for 25 '[ "$(stored)" -eq 2 ]' || fail "the second listen did not reach the server"
kill -9 "$player"
wait "$player" 2>/dev/null || true
player=
[ "$(waiting)" -eq 1 ] || fail "the listen whose answer never came was taken off the queue"
start_player
wait_for 20 '[ "$(waiting)" -eq 0 ]' || fail "the listen the server holds still waits"
sleep 1
[ "$(stored)" -eq 2 ] || fail "a listen the server held was sent again"

! grep -q good-token "$work/bin/Orvel.ini" || fail "the token is in the settings file"
! grep -q good-token "$work/stderr.log" || fail "the token is on standard error"
echo "listens kept across kills, sent once"
