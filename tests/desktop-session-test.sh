#!/usr/bin/env bash
# The tests that start sound servers of their own, run where a developer
# runs them: in a desktop session with a session bus, a display and the
# user's own PulseAudio on both. They must pass there and leave the user's
# server as it was (its volume is set to 37 % first and read afterwards).
#   tests/desktop-session-test.sh TEST_PROGRAM...
set -uo pipefail
root=$(mktemp -d)
chmod 700 "$root"
pids=()
cleanup() {
    XDG_RUNTIME_DIR=$root/runtime pulseaudio --kill 2>/dev/null
    kill "${pids[@]}" 2>/dev/null
    rm -rf "$root"
}
trap cleanup EXIT
mkdir -m 700 "$root/runtime" "$root/home"
export XDG_RUNTIME_DIR=$root/runtime HOME=$root/home
unset PULSE_SERVER
display=$(for n in $(seq 70 99); do [ -e /tmp/.X11-unix/X$n ] || { echo ":$n"; break; }; done)
Xvfb "$display" -screen 0 640x480x24 >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
# The session's bus and display are the user's, as a desktop gives them.
bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || exit 1
export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
pids+=("${bus##*$'\n'}")
# The user's own server, as a desktop starts it: on the session bus.
pulseaudio --start --exit-idle-time=-1 2>/dev/null || { echo "no user's server" >&2; exit 1; }
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
# A volume of the user's own, to tell whether a test touched their server.
pactl set-sink-volume @DEFAULT_SINK@ 37%
before=$(pactl get-sink-volume @DEFAULT_SINK@)
failed=0
for program in "$@"; do
    "$program" || failed=1
done
after=$(pactl get-sink-volume @DEFAULT_SINK@)
if [ "$before" != "$after" ]; then
    echo "the user's volume changed: $before -> $after" >&2
    failed=1
fi
exit $failed
