#!/usr/bin/env bash
# What sharing listens costs plain play: the player on a 40 s MP3 with
# sharing on (the tests' ListenBrainz server on the loopback, the token in a
# Secret Service of the run's own) and off, alternately, three rounds of 15 s
# each, under Xvfb and the private sound server:
#   scripts/with-sound-server.sh dbus-run-session -- tests/secret-service.sh \
#       tools/bench/listens-cost.sh BUILD_FOLDER
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=:59 QT_QPA_PLATFORM=xcb LANG=C.UTF-8 XDG_STATE_HOME=$work/state
Xvfb :59 -screen 0 800x600x24 -noreset >/dev/null 2>&1 &
pids+=($!)
sleep 1
mkdir -p "$work/album" "$work/bin"
ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=40" -ac 2 -ar 44100 -b:a 192k \
    -metadata artist="Orvel Band" -metadata title="Tone" "$work/album/Track.mp3"
cp "$build/orvel" "$build/orvel-http.so" "$work/bin/"
mkfifo "$work/control"
"$build/tests/listen-test-server" "$work/address" <"$work/control" >/dev/null &
pids+=($!)
exec 3>"$work/control"
for _ in $(seq 50); do [ -s "$work/address" ] && break; sleep 0.1; done
address=$(head -1 "$work/address")
"$build/tests/listen-test-server" --keep-token "$address" good-token
mpg123 -q -o pulse -n 40 "$work/album/Track.mp3" >/dev/null 2>&1 || true
figures() { # CPU % and wake-ups per second over 15 s of play, then MB resident
    local pid=$1 c0 s0 c1 s1
    c0=$(cat /proc/"$pid"/task/*/schedstat | awk '{n += $1} END {printf "%.0f", n}')
    s0=$(cat /proc/"$pid"/task/*/status | awk '/ctxt_switches/ {n += $2} END {print n}')
    sleep 15
    c1=$(cat /proc/"$pid"/task/*/schedstat | awk '{n += $1} END {printf "%.0f", n}')
    s1=$(cat /proc/"$pid"/task/*/status | awk '/ctxt_switches/ {n += $2} END {print n}')
    echo "$(awk -v d=$((c1 - c0)) 'BEGIN {printf "%.2f", d / 1e9 / 15 * 100}') % CPU," \
        "$(((s1 - s0) / 15)) wake-ups/s, $(awk '/VmRSS/ {printf "%.1f", $2 / 1024}' /proc/"$pid"/status) MB"
}
for round in 1 2 3; do
    for share in 0 1; do
        printf '[Listens]\r\nShare=%s\r\nServer=%s\r\nUser=alice\r\n' "$share" "$address" \
            >"$work/bin/Orvel.ini"
        HOME=$work "$work/bin/orvel" "$work/album" >/dev/null 2>&1 &
        orvel=$!
        for _ in $(seq 100); do playerctl -p orvel status >/dev/null 2>&1 && break; sleep 0.1; done
        sleep 3
        echo "sharing $([ "$share" = 1 ] && echo on || echo off), round $round: $(figures "$orvel")"
        kill "$orvel"
        wait "$orvel" || true
    done
done
