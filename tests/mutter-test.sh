#!/usr/bin/env bash
# The real program in GNOME's compositor (mutter, headless, with its own
# XWayland and a bus of its own), which has no layer-shell: Orvel chooses
# XWayland; F2 keeps its window above another program's window that the
# user then activates; desktop lyrics let a click through to that window.
# Then a monitor at 200%: what X11 programs get there, and Orvel's windows
# at the scale GNOME's settings give X11 programs (Xft.dpi).
#   mutter-test.sh ORVEL COVER_WINDOW DATA_FOLDER
set -euo pipefail
orvel=$1
cover=$2
data=$3
work=$(mktemp -d)
chmod 700 "$work"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in mutter xdotool xprop gdbus; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh test)"; exit 77; }
done
waitfor() { # seconds, command...
    local tries=$(($1 * 10))
    shift
    for _ in $(seq "$tries"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
    return 1
}

mkdir -p "$work/bin" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
cp "$orvel" "$work/bin/orvel"
cp -r "$data/album" "$work/album"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XAUTHORITY
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_SESSION_TYPE=wayland
# The session's bus, shared by mutter and Orvel as in a GNOME session (mutter
# takes its display settings there), but the test's own: the user's bus and
# a copy of Orvel running on it are never touched.
dbus-daemon --session --nofork --print-address=3 3>"$work/bus" &
pids+=($!)
waitfor 5 test -s "$work/bus" || fail "no session bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

mutter_pid=
start_mutter() { # WIDTHxHEIGHT
    mutter --headless --wayland --virtual-monitor "$1" --wayland-display=wayland-orvel-mutter \
        >"$work/mutter.log" 2>&1 &
    mutter_pid=$!
    pids+=($mutter_pid)
    waitfor 10 grep -q 'Using public X11 display' "$work/mutter.log" ||
        { cat "$work/mutter.log" >&2; fail "mutter started no XWayland"; }
    DISPLAY=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/mutter.log")
    XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* | head -n 1)
    export DISPLAY XAUTHORITY WAYLAND_DISPLAY=wayland-orvel-mutter
    waitfor 10 xdpyinfo || fail "XWayland does not answer"
}
stop_mutter() {
    kill "$mutter_pid"
    wait "$mutter_pid" 2>/dev/null || true
    rm -f "$XDG_RUNTIME_DIR"/wayland-orvel-mutter*
}
orvel_window() { # the main window: the widest of those named so
    xdotool search --name '^Orvel' | while read -r id; do
        echo "$(xwininfo -id "$id" | sed -n 's/.*Width: //p') $id"
    done | sort -n | tail -n 1 | awk '$1 > 100 { print $2 }'
}
has_window() { [ -n "$(orvel_window)" ]; }
above() { # is window $1 above window $2 in mutter's stacking?
    local order
    order=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep '^0x')
    local first second
    first=$(echo "$order" | grep -n -i "^$(printf '0x%x' "$1")$" | cut -d: -f1)
    second=$(echo "$order" | grep -n -i "^$(printf '0x%x' "$2")$" | cut -d: -f1)
    [ -n "$first" ] && [ -n "$second" ] && [ "$first" -gt "$second" ]
}

start_mutter 1280x720
printf '[DesktopLyrics]\nShown=1\nLocked=1\n' >"$work/bin/Orvel.ini"
"$work/bin/orvel" "$work/album" >"$work/orvel.log" 2>&1 &
orvel_pid=$!
pids+=($orvel_pid)
waitfor 15 has_window || { cat "$work/orvel.log" >&2; fail "no window through XWayland"; }
window=$(orvel_window)
width_at_1x=$(xwininfo -id "$window" | sed -n 's/.*Width: //p')

# Another program's window (an X11 one, as most still are), activated last: above Orvel's.
QT_QPA_PLATFORM=xcb "$cover" 2050d0 window >"$work/cover.out" 2>&1 &
pids+=($!)
waitfor 10 grep -q 'shown 1280' "$work/cover.out" || fail "the other window did not show"
other=$(xdotool search --name '^cover$' | head -n 1)
waitfor 5 above "$other" "$window" || fail "the other window is not above Orvel's at first"

# F2 on Orvel's window, as a user who clicks it first; then the other window again.
xdotool windowactivate --sync "$window"
xdotool key F2
kept_above() { xprop -id "$(orvel_window)" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
waitfor 5 kept_above || fail "F2 asked for no keep-above"
window=$(orvel_window) # a changed flag makes the window anew
xdotool windowactivate --sync "$other"
sleep 0.5
above "$window" "$other" || fail "mutter does not keep Orvel's window above the other one"

# A click on desktop lyrics lands on the window under them.
lyrics=$(xdotool search --name '^Desktop lyrics' | head -n 1)
[ -n "$lyrics" ] || fail "no desktop lyrics"
eval "$(xdotool getwindowgeometry --shell "$lyrics")"
: >"$work/cover.out"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
waitfor 5 grep -q '^pressed' "$work/cover.out" || fail "the click did not go through desktop lyrics"
kill "$orvel_pid"
wait "$orvel_pid" 2>/dev/null || true

# 200%: mutter gives XWayland the monitor's own pixels and scales no X11
# program; GNOME's settings daemon tells them the scale as Xft.dpi.
stop_mutter
start_mutter 2560x1440
display_config() {
    gdbus call --session --dest org.gnome.Mutter.DisplayConfig \
        --object-path /org/gnome/Mutter/DisplayConfig --method "org.gnome.Mutter.DisplayConfig.$1" "${@:2}"
}
serial=$(display_config GetCurrentState | sed -n 's/^(uint32 \([0-9]*\),.*/\1/p')
display_config ApplyMonitorsConfig "$serial" 1 \
    "[(0, 0, 2.0, 0, true, [('Meta-0', '2560x1440@60.000', @a{sv} {})])]" "@a{sv} {}" >/dev/null ||
    fail "mutter took no 200% scale"
at_200() { display_config GetCurrentState | grep -q '\[(0, 0, 2\.0,'; }
waitfor 5 at_200 || fail "the monitor is not at 200%"
waitfor 5 sh -c "xdpyinfo | grep -q 'dimensions: *2560x1440 pixels'" ||
    fail "XWayland is not given the monitor's own pixels at 200%"
xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192')"
"$work/bin/orvel" "$work/album" >"$work/orvel.log" 2>&1 &
pids+=($!)
waitfor 15 has_window || fail "no window at 200%"
width_at_2x=$(xwininfo -id "$(orvel_window)" | sed -n 's/.*Width: //p')
[ "$width_at_2x" -eq $((2 * width_at_1x)) ] ||
    fail "at 200% the window is $width_at_2x pixels wide, not twice $width_at_1x"
echo "XWayland chosen on mutter; F2 kept above; clicks through desktop lyrics; at 200% drawn at 2x ($width_at_1x -> $width_at_2x pixels)"
