#!/usr/bin/env bash
# The real program started in a Wayland session whose compositor has no
# layer-shell (Weston, headless, as GNOME's mutter has none), an X server
# beside it as XWayland is: its window goes to the X server; with
# QT_QPA_PLATFORM=wayland, the user's choice, it does not.
#   display-choice-test.sh ORVEL DATA_FOLDER   (under xvfb-run and a session bus)
set -euo pipefail
orvel=$1
data=$2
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

mkdir -p "$work/bin" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
cp "$orvel" "$work/bin/orvel"
cp -r "$data/album" "$work/album"
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime WAYLAND_DISPLAY=wayland-orvel-choice
export XDG_SESSION_TYPE=wayland
weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 \
    >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
    sleep 0.05
done
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || { cat "$work/weston.log" >&2; fail "weston did not start"; }

"$work/bin/orvel" --help | grep -q XWayland || fail "--help says nothing of XWayland"

# On its own: the X server has its window.
env -u QT_QPA_PLATFORM "$work/bin/orvel" "$work/album" >"$work/orvel.log" 2>&1 &
orvel_pid=$!
pids+=($orvel_pid)
shown=0
for _ in $(seq 100); do
    if xwininfo -root -tree | grep -q '"Orvel'; then shown=1; break; fi
    sleep 0.1
done
[ "$shown" = 1 ] || { cat "$work/orvel.log" >&2; fail "no window on the X server without layer-shell"; }
kill "$orvel_pid"; wait "$orvel_pid" 2>/dev/null || true

# The user's choice wins: on the compositor, none on the X server.
QT_QPA_PLATFORM=wayland "$work/bin/orvel" "$work/album" >"$work/orvel.log" 2>&1 &
orvel_pid=$!
pids+=($orvel_pid)
sleep 3
kill -0 "$orvel_pid" || { cat "$work/orvel.log" >&2; fail "it did not run on Wayland"; }
if xwininfo -root -tree | grep -q '"Orvel'; then fail "QT_QPA_PLATFORM=wayland was not followed"; fi
echo "the window through XWayland without layer-shell; QT_QPA_PLATFORM followed"
