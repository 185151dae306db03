#!/usr/bin/env bash
# Runs a command with a sound server: the user's own when one answers,
# otherwise a private PulseAudio daemon with a null sink, which is stopped
# afterwards whatever the command's outcome.
set -uo pipefail

if pactl info >/dev/null 2>&1; then
    exec "$@"
fi

runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
keepalive=

stop_server() {
    [ -n "$keepalive" ] && kill "$keepalive" 2>/dev/null
    pulseaudio -k 2>/dev/null
    rm -rf "$runtime"
}
trap stop_server EXIT

# HOME points into the private folder so that the daemon keeps nothing.
HOME=$runtime pulseaudio -D -n --exit-idle-time=-1 \
    --load="module-native-protocol-unix auth-anonymous=1" \
    --load="module-null-sink sink_name=nullsink rate=44100 channels=2" 2>/dev/null
for _ in $(seq 50); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
done
if ! pactl info >/dev/null 2>&1; then
    echo "the private PulseAudio daemon did not start" >&2
    exit 1
fi
# The null sink is slow to start pulling a new stream unless one already
# runs, and stalls the first streams of a fresh daemon: warm it up.
pacat --latency-msec=50 /dev/zero &
keepalive=$!
head -c 352800 /dev/zero | pacat --latency-msec=100

"$@"
