#!/usr/bin/env bash
# The real program on an X server as users have it, with a window manager
# (openbox): each dialog opened by its key from where the focus lands and
# closed by Escape, and the window's own key (Space) works the moment it is
# gone. Keys go through the X server (xdotool), to whichever window holds
# the focus. (Without a window manager, which no user runs, the window
# takes the keys back itself: the window tests show it.)
#   window-manager-test.sh ORVEL DATA_FOLDER
set -uo pipefail
orvel=$1
data=$2
work=$(mktemp -d)
pids=()
player=
cleanup() {
    [ -n "$player" ] && kill "$player" 2>/dev/null
    kill "${pids[@]}" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    cat "$work/orvel.log" >&2
    exit 1
}
mkdir -p "$work/home" "$work/bin"
cp "$orvel" "$work/bin/orvel"
[ -e "$(dirname "$orvel")/orvel-http.so" ] && cp "$(dirname "$orvel")/orvel-http.so" "$work/bin/"
cp -r "$data/album" "$work/album"
# A new user's home and settings; the sound server is the test run's private
# one, the player's stream alone on its sink, as a user's is.
export HOME=$work/home LANG=C.UTF-8 LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
display=$(for n in $(seq 100 140); do [ -e /tmp/.X11-unix/X$n ] || { echo ":$n"; break; }; done)
Xvfb "$display" -screen 0 1280x800x24 -noreset >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# A session bus of the test's own, as a desktop gives the player one: the
# user's (a player of theirs on it) is never touched. The launch and MPRIS
# tests speak on the same kind of bus.
bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1) || fail "no session bus"
export DBUS_SESSION_BUS_ADDRESS=${bus%%$'\n'*}
pids+=("${bus##*$'\n'}")

status() { playerctl -p orvel status 2>/dev/null; }
waitFor() { # waitFor STATUS: the player's, within 3 s
    for _ in $(seq 30); do [ "$(status)" = "$1" ] && return 0; sleep 0.1; done
    return 1
}
shown() { xdotool search --pid "$player" --onlyvisible . 2>/dev/null | sort; }

run() { # run with: the whole round, with the window manager
    local wm=
    if [ "$1" = with ]; then
        openbox >/dev/null 2>&1 &
        wm=$!
        for _ in $(seq 50); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
            sleep 0.1
        done
        # Openbox names itself before it manages windows: one mapped in that
        # moment is never managed (seen here), which no user meets.
        sleep 1
    fi
    "$work/bin/orvel" "$work/album" 2>>"$work/orvel.log" &
    player=$!
    waitFor Playing || fail "$1 a window manager: the folder does not play"
    # Paused from the desktop (a media key), so that Space's effect shows.
    playerctl -p orvel pause
    waitFor Paused || fail "$1 a window manager: no pause"
    # The focus where it lands for a user: on the new window, as the window
    # manager (or, without one, the window itself) gives it. (A click would
    # begin a drag of the skin.)
    local window=
    for _ in $(seq 50); do
        window=$(xdotool search --pid "$player" --onlyvisible --name Orvel 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "$1 a window manager: no window shown"
    # Near the screen's bottom right, where a window opened beside it must
    # still lie wholly on the screen.
    # (Moved as a user drags it; the focus stays where it landed.)
    xdotool windowmove "$window" 850 660
    sleep 0.5
    local expected=Paused
    for key in o l t question F1; do
        local before
        before=$(shown)
        xdotool key "$key"
        local opened=
        for _ in $(seq 30); do
            opened=$(comm -13 <(echo "$before") <(shown) | head -1)
            [ -n "$opened" ] && break
            sleep 0.1
        done
        [ -n "$opened" ] || fail "$1 a window manager: the key $key opened nothing"
        sleep 0.3
        # Wholly on the 1280 × 800 screen, its frame too.
        local frame
        frame=$(xwininfo -id "$opened" -frame |
            awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                 /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
        read -r fx fy fw fh <<<"$frame"
        [ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] && [ $((fx + fw)) -le 1280 ] && [ $((fy + fh)) -le 800 ] ||
            fail "$1 a window manager: what $key opened lies off the screen ($frame)"
        xdotool key Escape
        for _ in $(seq 30); do
            shown | grep -qx "$opened" || break
            sleep 0.1
        done
        shown | grep -qx "$opened" && fail "$1 a window manager: Escape left what $key opened"
        # The window's keys at once: Space plays, or pauses.
        xdotool key space
        if [ "$expected" = Paused ]; then expected=Playing; else expected=Paused; fi
        waitFor "$expected" ||
            fail "$1 a window manager: after what $key opened closed, Space did nothing ($(status))"
        echo "$1 a window manager: $key opened a window, Escape closed it, Space then $expected"
    done
    dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.orvel /org/mpris/MediaPlayer2 \
        org.mpris.MediaPlayer2.Quit >/dev/null
    for _ in $(seq 50); do kill -0 "$player" 2>/dev/null || break; sleep 0.1; done
    kill "$player" 2>/dev/null
    wait "$player" 2>/dev/null
    player=
    if [ -n "$wm" ]; then
        kill "$wm" 2>/dev/null
        wait "$wm" 2>/dev/null
    fi
    return 0
}
run with
