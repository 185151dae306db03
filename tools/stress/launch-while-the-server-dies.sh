#!/usr/bin/env bash
# Starts the player COUNT times (2000 by default) while its sound server is
# killed at a random moment of the player's first 400 ms, and counts the
# launches that hang: no window (the player's MPRIS object never answers),
# a thread left spinning (over half a core for a second once it runs), or no
# end on SIGTERM within 3 s. Runs on a private session bus and private
# PulseAudio daemons; prints one line at the end:
#   tools/stress/launch-while-the-server-dies.sh ORVEL [COUNT]
set -uo pipefail
orvel=$1
count=${2:-2000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/run HOME=$work/home QT_QPA_PLATFORM=offscreen
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$HOME"
cp -r "$(dirname "$0")/../../tests/data/album" "$work/album"
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }

no_window=0 spinning=0 no_end=0 worst_start=0
for ((i = 1; i <= count; i++)); do
    pulseaudio -D -n --exit-idle-time=-1 --load=module-native-protocol-unix \
        --load="module-null-sink sink_name=nullsink rate=44100 channels=2" 2>/dev/null
    for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.02; done
    server=$(cat "$XDG_RUNTIME_DIR/pulse/pid" 2>/dev/null)
    started=$(date +%s%N)
    "$orvel" "$work/album" >/dev/null 2>&1 &
    player=$!
    sleep "0.$(printf '%03d' $((RANDOM % 400)))"
    kill -9 "$server" 2>/dev/null
    answered=
    for _ in $(seq 100); do
        if playerctl -p orvel status >/dev/null 2>&1; then answered=1; break; fi
        sleep 0.05
    done
    took=$((($(date +%s%N) - started) / 1000000))
    if [ -z "$answered" ]; then
        no_window=$((no_window + 1))
        echo "launch $i: no window after 5 s" >&2
    else
        ((took > worst_start)) && worst_start=$took
        before=$(cpu_ticks "$player")
        sleep 1
        used=$(($(cpu_ticks "$player") - before))
        if ((used * 2 > ticks)); then
            spinning=$((spinning + 1))
            echo "launch $i: $used of $ticks ticks in a second" >&2
        fi
    fi
    kill -TERM "$player" 2>/dev/null
    for _ in $(seq 60); do kill -0 "$player" 2>/dev/null || break; sleep 0.05; done
    if kill -0 "$player" 2>/dev/null; then
        no_end=$((no_end + 1))
        echo "launch $i: still running 3 s after SIGTERM" >&2
        kill -9 "$player"
    fi
    wait "$player" 2>/dev/null
    rm -f "$XDG_RUNTIME_DIR"/orvel-*-pulse-client.conf
done
echo "$count launches, server killed 0-400 ms in: $no_window without a window," \
    "$spinning with a thread spinning, $no_end without an end on SIGTERM;" \
    "slowest window $worst_start ms"
