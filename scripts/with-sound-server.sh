#!/usr/bin/env bash
# Runs a command with a private sound server with a null sink, which is
# stopped afterwards whatever the command's outcome. The user's own server,
# when one runs, is never touched: the private one has its own runtime
# folder, no session bus and no display to announce itself on, and the
# command is pointed at it by PULSE_SERVER (which wins over what the user's
# server published on the display). ORVEL_SOUND_SERVER chooses the private
# server: pulseaudio (the default) or pipewire (PipeWire with its session
# manager and its PulseAudio service, as most desktops now run it). Tests
# that start servers of their own read the same variable.
set -uo pipefail

kind=${ORVEL_SOUND_SERVER:-pulseaudio}
export ORVEL_SOUND_SERVER=$kind
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
daemons=()
users_bus=${DBUS_SESSION_BUS_ADDRESS-}

stop_server() {
    if [ "$kind" = pulseaudio ]; then
        pulseaudio -k 2>/dev/null
    else
        kill "${daemons[@]}" 2>/dev/null
        wait "${daemons[@]}" 2>/dev/null
    fi
    rm -rf "$runtime"
}
trap stop_server EXIT

# The server names its default sink a moment after it first answers (on
# PipeWire the sink exists before it becomes the default).
default_sink_named() {
    local sink
    sink=$(pactl get-default-sink 2>/dev/null) && [ -n "$sink" ] && [ "$sink" != "@DEFAULT_SINK@" ]
}

# HOME and the state folders point into the private folder so that the
# servers keep nothing of their own.
export PULSE_SERVER=unix:$runtime/pulse/native
case "$kind" in
    pulseaudio)
        # Without a session bus it cannot meet the user's server there (both
        # would claim the same name) nor start one by way of the display. Only
        # the server goes without them: the command keeps its bus and display.
        env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY -u WAYLAND_DISPLAY HOME="$runtime" \
            pulseaudio -D -n --exit-idle-time=-1 \
            --load="module-native-protocol-unix auth-anonymous=1" \
            --load="module-null-sink sink_name=nullsink rate=44100 channels=2" 2>/dev/null
        ;;
    pipewire)
        # The session manager needs a session bus: one of the server's own.
        bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || {
            echo "no session bus for PipeWire" >&2
            exit 1
        }
        # The command below is given back the bus it came with.
        export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
        daemons+=("${bus##*$'\n'}")
        private=(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$runtime" XDG_STATE_HOME="$runtime/state"
                 XDG_CONFIG_HOME="$runtime/config")
        "${private[@]}" pipewire >"$runtime/pipewire.log" 2>&1 &
        daemons+=($!)
        # Its clients give up at once when it does not listen yet.
        for _ in $(seq 50); do
            [ -S "$runtime/pipewire-0" ] && break
            sleep 0.1
        done
        for daemon in wireplumber pipewire-pulse; do
            "${private[@]}" "$daemon" >"$runtime/$daemon.log" 2>&1 &
            daemons+=($!)
        done
        ;;
    *)
        echo "ORVEL_SOUND_SERVER is pulseaudio or pipewire, not $kind" >&2
        exit 2
        ;;
esac
for _ in $(seq 100); do
    default_sink_named && break
    sleep 0.1
done
if ! default_sink_named; then
    echo "the private $kind server did not start" >&2
    [ "$kind" = pipewire ] && tail -n 5 "$runtime"/*.log >&2
    exit 1
fi
# The player's stream is alone on the sink, as on a user's machine: no
# second stream sets the sink's latency. One short sound first, so that a
# fresh daemon's first stream is behind the tests.
head -c 352800 /dev/zero | pacat --latency-msec=100

# The command sees the session bus it came with, not the server's.
if [ -n "$users_bus" ]; then
    DBUS_SESSION_BUS_ADDRESS=$users_bus "$@"
else
    env -u DBUS_SESSION_BUS_ADDRESS "$@"
fi
