#!/usr/bin/env bash
# The real program as the desktop starts it, on a private session bus and the
# sound server of the test run:
#   launch-test.sh ORVEL DATA_FOLDER
# --help and --version need nothing and touch nothing; a second launch hands
# its folder to the first copy, which plays it; the second copy changes no
# volume and writes no settings, also when the first copy refuses its path or
# does not answer; the window closes through MPRIS.
set -euo pipefail
orvel=$1
data=$2
work=$(mktemp -d)
first=
cleanup() {
    [ -n "$first" ] && kill "$first" 2>/dev/null
    umount "$work/full" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A copy of the program in a folder of its own: its settings file lies beside it.
mkdir -p "$work/bin" "$work/home"
cp "$orvel" "$work/bin/orvel"
cp -r "$data/album" "$work/album"
export HOME=$work/home

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/bin/orvel" --version | grep -q '^Orvel [0-9]' ||
    fail "--version"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/bin/orvel" --help >"$work/help.txt"
grep -q 'Usage: orvel' "$work/help.txt" || fail "--help"
grep -q '\.wv .*\.ape' "$work/help.txt" || fail "--help does not name every format Orvel plays"
[ "$(tail -c 1 "$work/help.txt" | od -An -c | tr -d ' ')" = '\n' ] || fail "--help ends without a newline"
if "$work/bin/orvel" --no-such-option 2>/dev/null; then fail "an unknown option is refused"; fi
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LANG=zh_TW.UTF-8 LC_ALL=zh_TW.UTF-8 \
    "$work/bin/orvel" --help | grep -q '^用法：orvel' || fail "--help in Traditional Chinese"
[ ! -e "$work/bin/Orvel.ini" ] && [ -z "$(ls -A "$work/home")" ] || fail "help and version touched a file"

export QT_QPA_PLATFORM=offscreen
"$work/bin/orvel" 2>"$work/first.log" &
first=$!
# The name is claimed before the window exists; the player answers once it does.
for _ in $(seq 200); do
    playerctl -p orvel status >/dev/null 2>&1 && break
    sleep 0.1
done
playerctl -p orvel status >/dev/null || fail "the first copy does not answer on the bus"
[ -e "$work/bin/Orvel.ini" ] || fail "the first copy wrote no settings file"
settings=$(md5sum < "$work/bin/Orvel.ini")

pactl set-sink-volume @DEFAULT_SINK@ 33%
"$work/bin/orvel" "$work/album" || fail "the second launch failed"
[ "$(pgrep -c -f "$work/bin/orvel")" -eq 1 ] || fail "a second copy keeps running"
pactl get-sink-volume @DEFAULT_SINK@ | grep -q ' 33% ' || fail "the second launch changed the volume"
[ "$(md5sum < "$work/bin/Orvel.ini")" = "$settings" ] || fail "the second launch wrote the settings"
for _ in $(seq 50); do
    [ "$(playerctl -p orvel status)" = Playing ] && break
    sleep 0.1
done
[ "$(playerctl -p orvel status)" = Playing ] || fail "the given folder does not play"
[ "$(playerctl -p orvel metadata title)" = "01 Morning" ] || fail "not the folder's first title"
# It shares no memory with the sound server (libpulse can hang for ever when a
# server dies while that is being set up): the sound goes through the socket.
if grep -q 'memfd:pulseaudio' "/proc/$first/maps"; then fail "it maps the sound server's memory"; fi

"$work/bin/orvel" "$work/album/03 Night.mp3" || fail "the second launch with a file failed"
sleep 0.3
[ "$(playerctl -p orvel metadata title)" = "03 Night" ] || fail "the given file does not play"

# A name that is not UTF-8 (Latin-1, from an old disc) reaches the first copy
# intact and plays under a readable title.
cp "$work/album/03 Night.mp3" "$work/album/Caf"$'\xe9'".mp3"
"$work/bin/orvel" "$work/album/Caf"$'\xe9'".mp3" || fail "the second launch with a Latin-1 name failed"
sleep 0.3
[ "$(playerctl -p orvel metadata title)" = "Café" ] || fail "the Latin-1 name does not play"
[ "$(playerctl -p orvel metadata xesam:url)" = "file://$work/album/Caf%E9.mp3" ] ||
    fail "its URL is not its bytes: $(playerctl -p orvel metadata xesam:url)"

# A folder whose sound files are all named in legacy encodings (Big5,
# Latin-1) holds music: taken, and played.
mkdir -p "$work/legacy"
cp "$work/album/02 Noon.mp3" "$work/legacy/"$'\xb1\x69\xb4\x66\xa9\x6a - \xc5\xa5\xae\xfc'".mp3"
cp "$work/album/02 Noon.mp3" "$work/legacy/Caf"$'\xe9'".mp3"
LC_ALL=C.UTF-8 "$work/bin/orvel" "$work/legacy" 2>"$work/legacy.log" ||
    fail "a folder of legacy names was refused: $(cat "$work/legacy.log")"
for _ in $(seq 50); do
    playerctl -p orvel metadata xesam:url 2>/dev/null | grep -q "/legacy/" && break
    sleep 0.1
done
playerctl -p orvel metadata xesam:url | grep -q "/legacy/" || fail "the folder of legacy names does not play"
[ "$(playerctl -p orvel status)" = Playing ] || fail "the folder of legacy names does not play"
"$work/bin/orvel" "$work/album/Caf"$'\xe9'".mp3" || fail "back to the album failed"
for _ in $(seq 50); do
    [ "$(playerctl -p orvel metadata title 2>/dev/null)" = "Café" ] && break
    sleep 0.1
done

# A path that names nothing the player plays: the running copy refuses it at
# once, and the second launch says why and fails; what plays goes on.
if LC_ALL=C.UTF-8 "$work/bin/orvel" "$work/album/01 Morning.lrc" 2>"$work/refused.log"; then
    fail "a path that is neither a folder nor a sound file was taken"
fi
grep -q "is neither a folder, a playlist nor a sound file Orvel plays (\*.mp3 .*\*.ape .*\*.xspf)" "$work/refused.log" ||
    fail "the refusal gave no reason, or not every format: $(cat "$work/refused.log")"
[ "$(playerctl -p orvel metadata title)" = "Café" ] || fail "the refused path changed what plays"
# One that is not there is called missing, whatever its name says.
if LC_ALL=C.UTF-8 "$work/bin/orvel" "$work/album/gone.opus" 2>"$work/refused.log"; then
    fail "a missing file was taken"
fi
grep -q '"[^"]*gone.opus" is missing' "$work/refused.log" ||
    fail "a missing file is not called missing: $(cat "$work/refused.log")"

# A folder with nothing to play, or whose music lies deeper than the walk
# into subfolders goes (three levels): refused as the folder chooser
# refuses it, and the music goes on.
mkdir -p "$work/nothing" "$work/deeper/a/b/c/CD1"
touch "$work/nothing/cover.jpg"
cp "$work/album/02 Noon.mp3" "$work/deeper/a/b/c/CD1/"
for folder in "$work/nothing" "$work/deeper"; do
    code=0
    LC_ALL=C.UTF-8 "$work/bin/orvel" "$folder" 2>"$work/refused.log" || code=$?
    [ "$code" -eq 2 ] || fail "a folder with nothing to play was taken (exit $code): $folder"
    grep -q "holds no sound file Orvel plays" "$work/refused.log" ||
        fail "the refusal of $folder gave no reason: $(cat "$work/refused.log")"
    [ "$(playerctl -p orvel status)" = Playing ] || fail "refusing $folder stopped the music"
    [ "$(playerctl -p orvel metadata title)" = "Café" ] || fail "refusing $folder changed what plays"
done

# A copy that holds the name but does not answer (frozen here, as a hung one
# is): a second launch waits about 3 s, says so and fails, touching neither
# the volume nor the settings, and no second player is left running.
# A marker level on the test's own server (a user sets levels too): the
# launch below must leave it as it is.
pactl set-sink-volume @DEFAULT_SINK@ 41%
kill -STOP "$first"
started=$(date +%s%N)
if LC_ALL=C.UTF-8 "$work/bin/orvel" "$work/album" 2>"$work/frozen.log"; then
    kill -CONT "$first"
    fail "a second launch beside a frozen copy reported success"
fi
waited=$((($(date +%s%N) - started) / 1000000))
kill -CONT "$first"
grep -q "running but not answering" "$work/frozen.log" ||
    fail "nothing said of the copy that does not answer: $(cat "$work/frozen.log")"
# About 3 s of patience; a loaded machine may take a second longer to start.
[ "$waited" -ge 2900 ] && [ "$waited" -lt 5000 ] || fail "waited $waited ms, not about 3 s"
pactl get-sink-volume @DEFAULT_SINK@ | grep -q ' 41% ' || fail "the launch beside a frozen copy set the volume"
[ "$(md5sum < "$work/bin/Orvel.ini")" = "$settings" ] || fail "the launch beside a frozen copy wrote the settings"
[ "$(pgrep -c -f "$work/bin/orvel")" -eq 1 ] || fail "a second player runs beside the frozen copy"
playerctl -p orvel status >/dev/null || fail "the first copy does not answer after it goes on"
# Woken, it drops what the launch that gave up asked for: the folder it
# plays is not started again from its first title.
sleep 1
[ "$(playerctl -p orvel metadata title)" = "Café" ] ||
    fail "the woken copy carried out a request its sender gave up on: $(playerctl -p orvel metadata title)"

# An album whose music lies in its CD folders, as a second launch: one queue,
# CD 2 after CD 1 (not after CD 10), each in title order.
mkdir -p "$work/Album (2004)/CD 1" "$work/Album (2004)/CD 2" "$work/Album (2004)/CD 10"
cp "$work/album/02 Noon.mp3" "$work/Album (2004)/CD 1/1-01 First.mp3"
cp "$work/album/02 Noon.mp3" "$work/Album (2004)/CD 2/2-01 Second.mp3"
cp "$work/album/02 Noon.mp3" "$work/Album (2004)/CD 10/10-01 Tenth.mp3"
LC_ALL=C.UTF-8 "$work/bin/orvel" "$work/Album (2004)" 2>"$work/album.log" ||
    fail "the album of CD folders was refused: $(cat "$work/album.log")"
for _ in $(seq 50); do
    [ "$(playerctl -p orvel metadata title)" = "1-01 First" ] && break
    sleep 0.1
done
[ "$(playerctl -p orvel metadata title)" = "1-01 First" ] ||
    fail "the album of CD folders does not play from CD 1: $(playerctl -p orvel metadata title)"
playerctl -p orvel next
sleep 0.3
[ "$(playerctl -p orvel metadata title)" = "2-01 Second" ] ||
    fail "CD 2 does not follow CD 1: $(playerctl -p orvel metadata title)"

# A playlist of favourites, as a second launch: its tracks, in its order,
# named as it names them where their tags do not.
printf '#EXTM3U\r\n#EXTINF:3,Orvel - Noon\r\nalbum/02 Noon.mp3\r\nAlbum (2004)/CD 2/2-01 Second.mp3\r\n' \
    >"$work/favs.m3u"
LC_ALL=C.UTF-8 "$work/bin/orvel" "$work/favs.m3u" 2>"$work/favs.log" ||
    fail "the playlist was refused: $(cat "$work/favs.log")"
for _ in $(seq 50); do
    [ "$(playerctl -p orvel metadata title)" = "Noon" ] && break
    sleep 0.1
done
[ "$(playerctl -p orvel metadata title)" = "Noon" ] ||
    fail "the playlist does not play its first track: $(playerctl -p orvel metadata title)"
if LC_ALL=C.UTF-8 "$work/bin/orvel" "$work/gone.m3u" 2>"$work/refused.log"; then
    fail "a playlist that is not there was taken"
fi
grep -q 'gone.m3u" is missing' "$work/refused.log" ||
    fail "a missing playlist is not called missing: $(cat "$work/refused.log")"
# The album of CD folders again: the folder is what the settings keep.
LC_ALL=C.UTF-8 "$work/bin/orvel" "$work/Album (2004)" 2>"$work/album.log" ||
    fail "the album of CD folders was refused again: $(cat "$work/album.log")"

playerctl -p orvel stop
dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.orvel /org/mpris/MediaPlayer2 \
    org.mpris.MediaPlayer2.Quit >/dev/null
for _ in $(seq 50); do
    kill -0 "$first" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$first" 2>/dev/null; then fail "Quit did not close the player"; fi
first=
grep -q "CurrDir=$work/Album (2004)" "$work/bin/Orvel.ini" || fail "the closing copy did not keep the folder"

answering() {
    for _ in $(seq 200); do
        playerctl -p orvel status >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}
ended() {
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}
# Ended by a signal (a logout, kill, a service manager, Ctrl+C, a closed
# terminal) the player closes as its close button does: the volume the user
# set last is in the settings file.
level=50
for signal in TERM INT HUP; do
    level=$((level + 1))
    "$work/bin/orvel" 2>>"$work/signals.log" &
    first=$!
    answering || fail "the copy for SIG$signal does not answer"
    playerctl -p orvel volume "0.$level"
    kill -"$signal" "$first"
    ended "$first" || fail "SIG$signal did not end the player"
    first=
    tr -d '\r' <"$work/bin/Orvel.ini" | grep -qx "Volume=$level" ||
        fail "after SIG$signal the settings lost the volume: $(grep Volume "$work/bin/Orvel.ini")"
done

# On a full disk the signal still ends the player at once: the settings file
# keeps every byte (another program's section too), the failure is told on
# standard error, and no box waits for an answer. Needs root, for a small
# disk of its own.
full=$work/full
mkdir -p "$full"
# Room for the program (a sanitized build is large) and little more.
room=$(($(stat -c %s "$work/bin/orvel") / 1024 + 256))k
if mount -t tmpfs -o size="$room" tmpfs "$full" 2>/dev/null; then
    cp "$work/bin/orvel" "$full/orvel"
    printf '[Options]\r\nVolume=33\r\n[Another program]\r\nKey=kept\r\n' >"$full/Orvel.ini"
    before=$(md5sum <"$full/Orvel.ini")
    dd if=/dev/zero of="$full/filler" bs=4k 2>/dev/null || true # until the disk is full
    "$full/orvel" 2>"$work/full.log" &
    first=$!
    answering || { umount "$full"; fail "the copy on a full disk does not answer"; }
    playerctl -p orvel volume 0.61
    kill -TERM "$first"
    ended "$first" || { umount "$full"; fail "SIGTERM on a full disk did not end the player"; }
    first=
    kept=$(md5sum <"$full/Orvel.ini")
    leftovers=$(ls -A "$full" | grep -cv '^\(orvel\|Orvel.ini\|filler\)$' || true)
    umount "$full"
    [ "$kept" = "$before" ] || fail "the full disk changed the settings file"
    [ "$leftovers" -eq 0 ] || fail "a half-written file was left beside the settings"
    grep -q "Unable to write to $full/Orvel.ini" "$work/full.log" ||
        fail "the failed save was not told: $(cat "$work/full.log")"
fi

# The display goes away (the X server ends with the session): the same.
exec 4>"$work/display"
Xvfb -displayfd 4 -nolisten tcp 2>/dev/null &
xserver=$!
exec 4>&-
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
DISPLAY=:$(cat "$work/display") QT_QPA_PLATFORM=xcb "$work/bin/orvel" 2>>"$work/display.log" &
first=$!
answering || fail "the copy on the X server does not answer"
playerctl -p orvel volume 0.47
kill "$xserver"
ended "$first" || fail "the player outlived its display"
first=
tr -d '\r' <"$work/bin/Orvel.ini" | grep -qx "Volume=47" ||
    fail "when the display went away the settings lost the volume: $(grep Volume "$work/bin/Orvel.ini")"

# Without a session bus the player runs on, silently.
DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus "$work/bin/orvel" 2>"$work/alone.log" &
alone=$!
sleep 1.5
kill -0 "$alone" 2>/dev/null || fail "without a session bus the player did not run"
kill "$alone"
wait "$alone" 2>/dev/null || true
if grep -qi dbus "$work/alone.log"; then fail "it spoke of the missing bus: $(cat "$work/alone.log")"; fi
echo "1 passed, 0 failed"
