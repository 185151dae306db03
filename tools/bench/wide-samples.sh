#!/usr/bin/env bash
# A 24-bit FLAC file played by Orvel alone on a sink that takes 32-bit
# samples; the sink's monitor recorded as 32-bit (at 500 ms latency, no
# shorter than the player's buffer) and compared, sample by sample, with
# the file as sox reads it: every bit should reach the sink unchanged.
#   tools/bench/wide-samples.sh BUILD_FOLDER   (on scripts/with-sound-server.sh's server)
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
module=
cleanup() {
    [ -n "$module" ] && pactl unload-module "$module" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work QT_QPA_PLATFORM=offscreen LANG=C.UTF-8

mkdir -p "$work/album" "$work/bin"
sox -n -r 48000 -c 2 -b 24 "$work/wide.wav" synth 3 pinknoise vol 0.3
flac -s -f "$work/wide.wav" -o "$work/album/wide.flac" 2>/dev/null
sox "$work/album/wide.flac" -t raw -b 32 -e signed "$work/file.raw"
cp "$build/orvel" "$build/orvel-decoders.so" "$work/bin/"
printf '[Options]\r\nVolume=100\r\n' >"$work/bin/Orvel.ini"

# The private server's own sink is 16-bit: one of 32 bits beside it, for this
# run only, as the default (a user's 24-bit card is theirs). Its volume is the
# one Orvel sets from its settings (Volume=100 above): only at full volume are
# the samples left as they are, for any player.
module=$(pactl load-module module-null-sink sink_name=widesink format=s32le rate=48000 channels=2)
previous=$(pactl get-default-sink)
pactl set-default-sink widesink
# The measurement itself: at 500 ms, no shorter than the player's buffer, so
# the recording leaves the sink's latency to the player's stream, alone on it.
parec -d widesink.monitor --raw --format=s32le --rate=48000 --channels=2 --latency-msec=500 \
    >"$work/rec.raw" &
recorder=$!
sleep 3
"$work/bin/orvel" "$work/album" >/dev/null 2>&1 &
player=$!
sleep 6
kill -TERM "$player"
wait "$player" 2>/dev/null || true
sleep 1
kill "$recorder"
wait "$recorder" 2>/dev/null || true
pactl set-default-sink "$previous"

python3 - "$work/file.raw" "$work/rec.raw" <<'PY'
import array, sys
file = array.array("i", open(sys.argv[1], "rb").read())
rec = array.array("i", open(sys.argv[2], "rb").read())
start = next((i for i, v in enumerate(rec) if v != 0), None)
if start is None:
    print("  24-bit FLAC to a 32-bit sink: nothing heard"); sys.exit()
start -= start % 2
first = next(i for i, v in enumerate(file) if v != 0)
start -= first - first % 2
length = min(len(file), len(rec) - start)
same = sum(1 for i in range(length) if rec[start + i] == file[i])
low = sum(1 for i in range(length) if rec[start + i] & 0xff00)
print(f"  24-bit FLAC to a 32-bit sink: {same} of {length} samples unchanged "
      f"({100.0 * same / length:.3f} %); {low} carry bits below the top 16")
PY
