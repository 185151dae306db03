#!/usr/bin/env bash
# The whole player against mpg123 on the same 60 s, 192 kbps MP3 with a
# 30-line lyrics file, under Xvfb and a private PulseAudio null sink with
# each player's stream alone on it:
#   tools/bench/whole-player.sh BUILD_FOLDER
# For each: CPU % of one core over 15 s of steady play (all threads),
# wake-ups (context switches) per second and resident memory. Orvel also
# idle, and playing the same track with word times on its lines (karaoke),
# both again with desktop lyrics shown, and a bare Qt window's memory, the floor;
# then karaoke with and without desktop lyrics under sway, as a layer surface.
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
# The display server's own time is measured too: it draws or composites what
# the program sends.
server_pid=$!
sleep 1

mkdir -p "$work/album"
sox -n -r 44100 -c 2 "$work/tone.wav" synth 60 sine 220-880 vol 0.5
lame --quiet -b 192 "$work/tone.wav" "$work/album/Track.mp3"
rm "$work/tone.wav"
# The album's cover, as a user's album has one: 1,000 x 1,000.
ffmpeg -v error -f lavfi -i "mandelbrot=s=1000x1000" -frames:v 1 -q:v 3 -y "$work/album/cover.jpg"
for i in $(seq 0 29); do printf '[%02d:%02d.00]line %d\n' $((i * 2 / 60)) $((i * 2 % 60)) "$i"; done \
    >"$work/album/Track.lrc"
# The same lines, each of four words sung half a second apart.
mkdir -p "$work/karaoke"
cp "$work/album/Track.mp3" "$work/album/cover.jpg" "$work/karaoke/"
for i in $(seq 0 29); do
    printf '[%02d:%02d.00]' $((i * 2 / 60)) $((i * 2 % 60))
    for w in 0 1 2 3; do
        ms=$((i * 2000 + w * 500))
        printf '<%02d:%02d.%02d>word%d ' $((ms / 60000)) $((ms / 1000 % 60)) $((ms / 10 % 100)) "$w"
    done
    printf '\n'
done >"$work/karaoke/Track.lrc"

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

# A copy of the program, so that its settings file (beside it, as for a
# portable copy) is the benchmark's own: desktop lyrics shown or not.
mkdir -p "$work/bin"
cp "$build/orvel" "$work/bin/orvel"

# Orvel playing FOLDER's one track: idle first (when asked), then playing,
# its figures as "name value" lines.
orvel_plays() { # folder, with_idle, desktop lyrics shown (0 or 1), lyrics panel shown (0 or 1),
    # a library folder (none: no library), the desktop lyrics' layout (one, two, alternating)
    # The panel with the cover behind its lyrics, the costlier way to show it.
    printf '[DesktopLyrics]\r\nShown=%s\r\nLayout=%s\r\n[LyricsPanel]\r\nShown=%s\r\nCoverBehind=1\r\n' \
        "${3:-0}" "${6:-two}" "${4:-0}" >"$work/bin/Orvel.ini"
    [ -z "${5:-}" ] || printf '[Library]\r\nFolders=1\r\nFolder1=%s\r\n' "$5" >>"$work/bin/Orvel.ini"
    dbus-run-session -- bash -c "
        '$work/bin/orvel' '$1' >/dev/null 2>&1 &
        orvel=\$!
        for _ in \$(seq 100); do playerctl -p orvel status >/dev/null 2>&1 && break; sleep 0.1; done
        playerctl -p orvel stop
        sleep 2
        if [ '$2' = 1 ]; then
            echo idle \$(cat /proc/\$orvel/task/*/schedstat | awk '{n += \$1} END {printf \"%.0f\", n}') \$(cat /proc/\$orvel/task/*/status | awk '/ctxt_switches/ {n += \$2} END {print n}')
            sleep 10
            echo idle_end \$(cat /proc/\$orvel/task/*/schedstat | awk '{n += \$1} END {printf \"%.0f\", n}') \$(cat /proc/\$orvel/task/*/status | awk '/ctxt_switches/ {n += \$2} END {print n}')
        fi
        playerctl -p orvel play
        sleep 3
        [ '${3:-0}' = 0 ] || [ -z \"\${DISPLAY:-}\" ] || xwininfo -root -tree | grep -q 'Desktop lyrics' ||
            echo 'desktop lyrics did not show' >&2
        echo server \$(cat /proc/$server_pid/task/*/schedstat | awk '{n += \$1} END {printf \"%.0f\", n}')
        echo play \$(cat /proc/\$orvel/task/*/schedstat | awk '{n += \$1} END {printf \"%.0f\", n}') \$(cat /proc/\$orvel/task/*/status | awk '/ctxt_switches/ {n += \$2} END {print n}')
        sleep 15
        echo play_end \$(cat /proc/\$orvel/task/*/schedstat | awk '{n += \$1} END {printf \"%.0f\", n}') \$(cat /proc/\$orvel/task/*/status | awk '/ctxt_switches/ {n += \$2} END {print n}') \$(awk '/VmRSS/ {printf \"%.1f\", \$2 / 1024}' /proc/\$orvel/status)
        echo server_end \$(cat /proc/$server_pid/task/*/schedstat | awk '{n += \$1} END {printf \"%.0f\", n}')
        kill \$orvel; wait \$orvel  # its settings written before the next run writes them
    "
}
orvel_plays "$work/album" 1 >"$work/orvel.txt"
orvel_plays "$work/karaoke" 0 >"$work/karaoke.txt"
orvel_plays "$work/album" 0 1 >"$work/desktop.txt"
orvel_plays "$work/karaoke" 0 1 >"$work/desktop-karaoke.txt"
orvel_plays "$work/album" 0 0 1 >"$work/panel.txt"
# A library of 500 tracks (links to the one), scanned at the start and then
# idle, watched, while the album plays.
for a in $(seq 1 25); do
    mkdir -p "$work/library/Artist $a/Album"
    for t in $(seq 1 20); do ln "$work/album/Track.mp3" "$work/library/Artist $a/Album/$t Track.mp3"; done
done
orvel_plays "$work/album" 0 0 0 "$work/library" >"$work/library.txt"
orvel_plays "$work/karaoke" 0 0 1 >"$work/panel-karaoke.txt"
# Desktop lyrics' layouts, the line alone and two rows in turn, beside the
# two lines the other runs show; then karaoke in every view at once.
orvel_plays "$work/karaoke" 0 1 0 "" one >"$work/desktop-one.txt"
orvel_plays "$work/karaoke" 0 1 0 "" alternating >"$work/desktop-alternating.txt"
orvel_plays "$work/karaoke" 0 1 1 >"$work/every-view.txt"

# Desktop lyrics as a layer surface: the karaoke track under sway (headless,
# drawing with the CPU as Xvfb does), with and without them. sway refuses
# to run as root: as root it runs as nobody, whose socket root reaches.
mkdir -p "$work/sway"
printf 'output HEADLESS-1 resolution 800x600\n' >"$work/sway.config"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$work"
    chmod 644 "$work/sway.config"
    chown nobody "$work/sway"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
chmod 700 "$work/sway"
env -u DISPLAY XDG_RUNTIME_DIR="$work/sway" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_RENDERER=pixman "${as_user[@]}" sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
pids+=($!)
server_pid=$!
for _ in $(seq 100); do
    socket=$(find "$work/sway" -maxdepth 1 -name 'wayland-*' -type s | head -n 1)
    [ -n "$socket" ] && break
    sleep 0.05
done
(
    export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
    unset DISPLAY
    orvel_plays "$work/karaoke" 0 0 >"$work/karaoke-sway.txt"
    orvel_plays "$work/karaoke" 0 1 >"$work/desktop-sway.txt"
)

# mpg123 on the same file.
{
    mpg123 -q -o pulse "$work/album/Track.mp3" >/dev/null 2>&1 &
    mpg=$!
    pids+=($mpg)
    sleep 3
    read -r mpg_cpu mpg_wake < <(measure "$mpg")
    mpg_rss=$(rss_mb "$mpg")
    kill "$mpg"
}

read -r _ i0 w0 < <(grep '^idle ' "$work/orvel.txt")
read -r _ i1 w1 < <(grep '^idle_end ' "$work/orvel.txt")
read -r _ p0 s0 < <(grep '^play ' "$work/orvel.txt")
read -r _ p1 s1 rss < <(grep '^play_end ' "$work/orvel.txt")
read -r _ k0 ks0 < <(grep '^play ' "$work/karaoke.txt")
read -r _ k1 ks1 _ < <(grep '^play_end ' "$work/karaoke.txt")
read -r _ d0 ds0 < <(grep '^play ' "$work/desktop.txt")
read -r _ d1 ds1 _ < <(grep '^play_end ' "$work/desktop.txt")
read -r _ dk0 dks0 < <(grep '^play ' "$work/desktop-karaoke.txt")
read -r _ dk1 dks1 _ < <(grep '^play_end ' "$work/desktop-karaoke.txt")
desktop_cpu=$(awk -v d=$((d1 - d0)) 'BEGIN {printf "%.2f", d / 1e9 / 15 * 100}')
desktop_wake=$(awk -v d=$((ds1 - ds0)) 'BEGIN {printf "%.0f", d / 15}')
desktop_karaoke_cpu=$(awk -v d=$((dk1 - dk0)) 'BEGIN {printf "%.2f", d / 1e9 / 15 * 100}')
desktop_karaoke_wake=$(awk -v d=$((dks1 - dks0)) 'BEGIN {printf "%.0f", d / 15}')
karaoke_cpu=$(awk -v d=$((k1 - k0)) 'BEGIN {printf "%.2f", d / 1e9 / 15 * 100}')
karaoke_wake=$(awk -v d=$((ks1 - ks0)) 'BEGIN {printf "%.0f", d / 15}')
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
printf '| %-22s | %12s | %12s | %s |\n' "karaoke: CPU %, wake-ups/s" "$karaoke_cpu, $karaoke_wake" "" \
    "the same track, its lines with word times"
printf '| %-22s | %12s | %12s | %s |\n' "desktop lyrics: CPU %, wake-ups/s" "$desktop_cpu, $desktop_wake" "" \
    "$(awk -v a="$desktop_cpu" -v b="$cpu" -v c="$desktop_wake" -v d="$wake" \
        'BEGIN {printf "%+.2f points, %+d wake-ups over the plain lines without them", a - b, c - d}')"
printf '| %-22s | %12s | %12s | %s |\n' "karaoke, desktop lyrics" "$desktop_karaoke_cpu, $desktop_karaoke_wake" "" \
    "$(awk -v a="$desktop_karaoke_cpu" -v b="$karaoke_cpu" -v c="$desktop_karaoke_wake" -v d="$karaoke_wake" \
        'BEGIN {printf "%+.2f points, %+d wake-ups over karaoke without them", a - b, c - d}')"
printf '| %-22s | %12s | %12s | %s |\n' "idle CPU %, wake-ups/s" "$idle_cpu, $idle_wake" "" ""
read -r _ l0 ls0 < <(grep '^play ' "$work/library.txt")
read -r _ l1 ls1 library_rss < <(grep '^play_end ' "$work/library.txt")
library_cpu=$(awk -v d=$((l1 - l0)) 'BEGIN {printf "%.2f", d / 1e9 / 15 * 100}')
library_wake=$(awk -v d=$((ls1 - ls0)) 'BEGIN {printf "%.0f", d / 15}')
printf '| %-22s | %12s | %12s | %s |\n' "library idle: CPU %, wake-ups/s, MB" \
    "$library_cpu, $library_wake, $library_rss" "" \
    "$(awk -v a="$library_cpu" -v b="$cpu" -v c="$library_wake" -v d="$wake" -v e="$library_rss" -v f="$rss" \
        'BEGIN {printf "%+.2f points, %+d wake-ups, %+.1f MB over plain play without a library (500 tracks, watched)", a - b, c - d, e - f}')"
read -r _ pa0 pas0 < <(grep '^play ' "$work/panel.txt")
read -r _ pa1 pas1 _ < <(grep '^play_end ' "$work/panel.txt")
read -r _ pk0 pks0 < <(grep '^play ' "$work/panel-karaoke.txt")
read -r _ pk1 pks1 _ < <(grep '^play_end ' "$work/panel-karaoke.txt")
panel_cpu=$(awk -v d=$((pa1 - pa0)) 'BEGIN {printf "%.2f", d / 1e9 / 15 * 100}')
panel_wake=$(awk -v d=$((pas1 - pas0)) 'BEGIN {printf "%.0f", d / 15}')
panel_karaoke_cpu=$(awk -v d=$((pk1 - pk0)) 'BEGIN {printf "%.2f", d / 1e9 / 15 * 100}')
panel_karaoke_wake=$(awk -v d=$((pks1 - pks0)) 'BEGIN {printf "%.0f", d / 15}')
printf '| %-22s | %12s | %12s | %s |\n' "lyrics panel: CPU %, wake-ups/s" "$panel_cpu, $panel_wake" "" \
    "$(awk -v a="$panel_cpu" -v b="$cpu" -v c="$panel_wake" -v d="$wake" \
        'BEGIN {printf "%+.2f points, %+d wake-ups over the plain lines without it (target +0.3, +10)", a - b, c - d}')"
printf '| %-22s | %12s | %12s | %s |\n' "karaoke, lyrics panel" "$panel_karaoke_cpu, $panel_karaoke_wake" "" \
    "window and panel together (target at most 1.0 %, 80 wake-ups/s)"
cpu_of() { # run, the program's or the display server's CPU % over its 15 s of play
    local from to
    if [ "$2" = server ]; then
        read -r _ from < <(grep '^server ' "$work/$1.txt")
        read -r _ to < <(grep '^server_end ' "$work/$1.txt")
    else
        read -r _ from _ < <(grep '^play ' "$work/$1.txt")
        read -r _ to _ < <(grep '^play_end ' "$work/$1.txt")
    fi
    awk -v d=$((to - from)) 'BEGIN {printf "%.2f", d / 1e9 / 15 * 100}'
}
wake_of() {
    local from to
    read -r _ _ from < <(grep '^play ' "$work/$1.txt")
    read -r _ _ to _ < <(grep '^play_end ' "$work/$1.txt")
    awk -v d=$((to - from)) 'BEGIN {printf "%.0f", d / 15}'
}
printf '| %-22s | %12s | %12s | %s |\n' "karaoke, desktop lyrics on sway" \
    "$(cpu_of desktop-sway orvel), $(wake_of desktop-sway)" "" \
    "$(awk -v a="$(cpu_of desktop-sway orvel)" -v b="$(cpu_of karaoke-sway orvel)" \
        -v x="$desktop_karaoke_cpu" -v y="$karaoke_cpu" \
        'BEGIN {printf "a layer surface: %+.2f points over karaoke on sway without them; on X11 %+.2f", a - b, x - y}')"
printf '| %-22s | %12s | %12s | %s |\n' "the display server, CPU %" \
    "$(cpu_of desktop-sway server)" "" \
    "sway compositing them; Xvfb drawing them on X11: $(cpu_of desktop-karaoke server) (without them: sway $(cpu_of karaoke-sway server), Xvfb $(cpu_of karaoke server))"
for run in desktop-one desktop-alternating every-view; do
    read -r _ r0 rs0 < <(grep '^play ' "$work/$run.txt")
    read -r _ r1 rs1 _ < <(grep '^play_end ' "$work/$run.txt")
    run_cpu=$(awk -v d=$((r1 - r0)) 'BEGIN {printf "%.2f", d / 1e9 / 15 * 100}')
    run_wake=$(awk -v d=$((rs1 - rs0)) 'BEGIN {printf "%.0f", d / 15}')
    case $run in
        desktop-one) what="karaoke, desktop lyrics on one line (two lines: $desktop_karaoke_cpu, $desktop_karaoke_wake)" ;;
        desktop-alternating) what="karaoke, desktop lyrics in two rows in turn (two lines: $desktop_karaoke_cpu, $desktop_karaoke_wake)" ;;
        every-view) what="karaoke in the window, the panel and on the desktop at once (target at most 1.0 %)" ;;
    esac
    printf '| %-22s | %12s | %12s | %s |\n' "$run: CPU %, wake-ups/s" "$run_cpu, $run_wake" "" "$what"
done
