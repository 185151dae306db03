#!/usr/bin/env bash
# The whole player against mpg123 on the same 60 s, 192 kbps MP3 with a
# 30-line lyrics file, under Xvfb and a private PulseAudio null sink:
#   tools/bench/whole-player.sh BUILD_FOLDER
# For each: CPU % of one core over 15 s of steady play (all threads),
# wake-ups (context switches) per second, resident memory, and the time from
# the play command to the first sound on the sink's monitor. Orvel also idle,
# and a bare Qt window's memory, the floor.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

export DISPLAY=:57 HOME=$work QT_QPA_PLATFORM=xcb LANG=C.UTF-8
Xvfb :57 -screen 0 800x600x24 -noreset >/dev/null 2>&1 &
pids+=($!)
sleep 1

mkdir -p "$work/album"
sox -n -r 44100 -c 2 "$work/tone.wav" synth 60 sine 220-880 vol 0.5
lame --quiet -b 192 "$work/tone.wav" "$work/album/Track.mp3"
rm "$work/tone.wav"
for i in $(seq 0 29); do printf '[%02d:%02d.00]line %d\n' $((i * 2 / 60)) $((i * 2 % 60)) "$i"; done \
    >"$work/album/Track.lrc"

cpu_ns() { # time on a CPU, all threads, in nanoseconds (finer than the clock ticks)
    cat /proc/"$1"/task/*/schedstat | awk '{n += $1} END {printf "%.0f", n}'
}
switches() { # voluntary and involuntary, all threads
    cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ {n += $2} END {print n}'
}
rss_mb() {
    awk '/VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"
}
# CPU % and wake-ups per second of pid over 15 s.
measure() {
    local pid=$1 c0 s0 c1 s1
    c0=$(cpu_ns "$pid"); s0=$(switches "$pid")
    sleep 15
    c1=$(cpu_ns "$pid"); s1=$(switches "$pid")
    echo "$(awk -v d=$((c1 - c0)) 'BEGIN {printf "%.2f", d / 1e9 / 15 * 100}')" \
        "$(awk -v d=$((s1 - s0)) 'BEGIN {printf "%.0f", d / 15}')"
}
# Warm the daemon up: its first stream is late by most of a second.
mpg123 -q -o pulse -n 40 "$work/album/Track.mp3" >/dev/null 2>&1 || true

# The floor: a bare Qt window.
"$build/tools/bench/bare_window" &
bare=$!
pids+=($bare)
sleep 2
bare_rss=$(rss_mb "$bare")
kill "$bare"

# Orvel, idle, then playing.
dbus-run-session -- bash -c "
    '$build/orvel' '$work/album' >/dev/null 2>&1 &
    orvel=\$!
    for _ in \$(seq 100); do playerctl -p orvel status >/dev/null 2>&1 && break; sleep 0.1; done
    playerctl -p orvel stop
    sleep 2
    echo idle \$(cat /proc/\$orvel/task/*/schedstat | awk '{n += \$1} END {printf \"%.0f\", n}') \$(cat /proc/\$orvel/task/*/status | awk '/ctxt_switches/ {n += \$2} END {print n}')
    sleep 10
    echo idle_end \$(cat /proc/\$orvel/task/*/schedstat | awk '{n += \$1} END {printf \"%.0f\", n}') \$(cat /proc/\$orvel/task/*/status | awk '/ctxt_switches/ {n += \$2} END {print n}')
    echo pid \$orvel
    start=\$(date +%s%N)
    parec -d @DEFAULT_MONITOR@ --raw --format=s16le --channels=1 --rate=44100 --latency-msec=5 |
        python3 -c '
import sys, time
start = time.monotonic()
while True:
    block = sys.stdin.buffer.read(256)
    if not block: break
    if any(abs(int.from_bytes(block[i:i + 2], \"little\", signed=True)) > 8 for i in range(0, len(block) - 1, 2)):
        print(\"first_sound\", round((time.monotonic() - start) * 1000)); break
' &
    sleep 0.3
    playerctl -p orvel play
    wait \$!
    sleep 3
    echo play \$(cat /proc/\$orvel/task/*/schedstat | awk '{n += \$1} END {printf \"%.0f\", n}') \$(cat /proc/\$orvel/task/*/status | awk '/ctxt_switches/ {n += \$2} END {print n}')
    sleep 15
    echo play_end \$(cat /proc/\$orvel/task/*/schedstat | awk '{n += \$1} END {printf \"%.0f\", n}') \$(cat /proc/\$orvel/task/*/status | awk '/ctxt_switches/ {n += \$2} END {print n}') \$(awk '/VmRSS/ {printf \"%.1f\", \$2 / 1024}' /proc/\$orvel/status)
    kill \$orvel
" >"$work/orvel.txt"

# mpg123 on the same file.
{
    parec -d @DEFAULT_MONITOR@ --raw --format=s16le --channels=1 --rate=44100 \
        --latency-msec=5 | python3 -c '
import sys, time
start = time.monotonic()
while True:
    block = sys.stdin.buffer.read(256)
    if not block: break
    if any(abs(int.from_bytes(block[i:i + 2], "little", signed=True)) > 8 for i in range(0, len(block) - 1, 2)):
        print("first_sound", round((time.monotonic() - start) * 1000)); break
' >"$work/mpg123-first.txt" &
    watcher=$!
    sleep 0.3
    mpg123 -q -o pulse "$work/album/Track.mp3" >/dev/null 2>&1 &
    mpg=$!
    pids+=($mpg)
    wait "$watcher" || true # parec ends on a broken pipe
    sleep 3
    read -r mpg_cpu mpg_wake < <(measure "$mpg")
    mpg_rss=$(rss_mb "$mpg")
    kill "$mpg"
}

read -r _ i0 w0 < <(grep '^idle ' "$work/orvel.txt")
read -r _ i1 w1 < <(grep '^idle_end ' "$work/orvel.txt")
read -r _ p0 s0 < <(grep '^play ' "$work/orvel.txt")
read -r _ p1 s1 rss < <(grep '^play_end ' "$work/orvel.txt")
first=$(awk '/first_sound/ {print $2}' "$work/orvel.txt")
mpg_first=$(awk '/first_sound/ {print $2}' "$work/mpg123-first.txt")
cpu=$(awk -v d=$((p1 - p0)) 'BEGIN {printf "%.2f", d / 1e9 / 15 * 100}')
wake=$(awk -v d=$((s1 - s0)) 'BEGIN {printf "%.0f", d / 15}')
idle_cpu=$(awk -v d=$((i1 - i0)) 'BEGIN {printf "%.2f", d / 1e9 / 10 * 100}')
idle_wake=$(awk -v d=$((w1 - w0)) 'BEGIN {printf "%.1f", d / 10}')

printf '| %-22s | %12s | %12s | %s |\n' "" "Orvel" "mpg123 -o pulse" "Orvel / mpg123"
printf '|---|---|---|---|\n'
printf '| %-22s | %12s | %12s | %s |\n' "CPU % of one core" "$cpu" "$mpg_cpu" \
    "$(awk -v a="$cpu" -v b="$mpg_cpu" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}')"
printf '| %-22s | %12s | %12s | %s |\n' "wake-ups per second" "$wake" "$mpg_wake" \
    "$(awk -v a="$wake" -v b="$mpg_wake" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}')"
printf '| %-22s | %12s | %12s | %s |\n' "resident MB" "$rss" "$mpg_rss" "bare Qt window: $bare_rss MB"
printf '| %-22s | %12s | %12s | %s |\n' "play to sound, ms" "$first" "$mpg_first" ""
printf '| %-22s | %12s | %12s | %s |\n' "idle CPU %, wake-ups/s" "$idle_cpu, $idle_wake" "" ""
