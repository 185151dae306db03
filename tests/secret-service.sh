#!/usr/bin/env bash
# Runs a test with a Secret Service (gnome-keyring-daemon, unlocked, its
# keyring in a folder of the run's own) on the private session bus the
# test runs on: secret-service.sh TEST [ARGS...]
set -euo pipefail
home=$(mktemp -d)
keyring=
trap '[ -n "$keyring" ] && kill "$keyring" 2>/dev/null; rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data
# The test run's own runtime folder stays (its sound server is found there).
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$home/run
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
fi
# In the foreground, so that its own process is the one ended here.
printf 'test' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
keyring=$!
for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.ListNames |
        grep -q org.freedesktop.secrets && break
    sleep 0.1
done
ORVEL_SECRET_SERVICE=1 "$@"
