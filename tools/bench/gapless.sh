#!/usr/bin/env bash
# One held tone cut into two tracks, played by Orvel and by mpg123 in the
# same run, each alone on the sound server's sink; the sink's monitor is
# recorded at 500 ms latency (no shorter than the players' buffers, so the
# recording does not set the sink's latency) and read for the longest quiet
# run and the largest step between two samples, against the tone's own:
#   tools/bench/gapless.sh BUILD_FOLDER
# Pairs: FLAC; MP3 encoded one by one (LAME tag: delay and padding known);
# MP3 from `lame --nogap` (no tag: the second leans on the first's bits);
# M4A (AAC, each with its edit list); and one WAV image with a cue sheet,
# its two tracks joined at 1.4 s.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work QT_QPA_PLATFORM=offscreen LANG=C.UTF-8

sox -n -r 44100 -c 2 -b 16 "$work/held.wav" synth 2.5 sine 440 vol 0.5
sox "$work/held.wav" "$work/a.wav" trim 0s 61000s
sox "$work/held.wav" "$work/b.wav" trim 61000s
mkdir -p "$work/flac" "$work/tagged" "$work/nogap"
flac -s -f "$work/a.wav" -o "$work/flac/1 a.flac"
flac -s -f "$work/b.wav" -o "$work/flac/2 b.flac"
lame --quiet "$work/a.wav" "$work/tagged/1 a.mp3"
lame --quiet "$work/b.wav" "$work/tagged/2 b.mp3"
(cd "$work" && lame --quiet --nogap a.wav b.wav 2>/dev/null && mv a.mp3 "nogap/1 a.mp3" &&
    mv b.mp3 "nogap/2 b.mp3")
mkdir -p "$work/m4a" "$work/cue"
ffmpeg -v error -i "$work/a.wav" -c:a aac -b:a 192k "$work/m4a/1 a.m4a"
ffmpeg -v error -i "$work/b.wav" -c:a aac -b:a 192k "$work/m4a/2 b.m4a"
cp "$work/held.wav" "$work/cue/album.wav"
printf 'FILE "album.wav" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    INDEX 01 00:01:30\n' \
    >"$work/cue/album.cue"
mkdir -p "$work/bin"
cp "$build/orvel" "$build/orvel-decoders.so" "$work/bin/" # its settings beside it, not the user's
# Orvel sets the system volume: full, so that the tone is heard as made.
printf '[Options]\r\nVolume=100\r\n' >"$work/bin/Orvel.ini"

# Records while "$@" plays, then prints what was heard.
heard() {
    # The private server of scripts/with-sound-server.sh, never the user's:
    # each player starts at full volume, whatever the run before it left
    # (Orvel sets the system volume), so that both are read alike.
    pactl set-sink-volume @DEFAULT_SINK@ 100%
    pactl set-sink-mute @DEFAULT_SINK@ 0
    # 500 ms: no shorter than either player's buffer, so the recording
    # leaves the sink's latency to the player, as on a user's sink.
    parec -d @DEFAULT_MONITOR@ --raw --format=s16le --rate=44100 --channels=1 \
        --latency-msec=500 >"$work/rec.raw" &
    local recorder=$!
    # A null sink that was idle can hold a new stream back for a second or
    # two: the recording runs before the player starts.
    sleep 3
    "$@"
    sleep 1
    kill "$recorder"
    wait "$recorder" 2>/dev/null || true
    python3 - "$work/rec.raw" <<'PY'
import array, sys
s = array.array("h", open(sys.argv[1], "rb").read())
loud = [i for i, v in enumerate(s) if abs(v) > 200]
if not loud:
    print("nothing heard"); sys.exit()
first, last = loud[0] + 441, loud[-1] - 441
own = max(abs(s[i] - s[i - 1]) for i in range(first + 1, first + 22050))
worst = max(abs(s[i] - s[i - 1]) for i in range(first + 1, last))
run = longest = 0
for i in range(first, last):
    run = run + 1 if abs(s[i]) <= 200 else 0
    longest = max(longest, run)
print(f"{(last - first) / 44.1:.0f} ms of tone; longest quiet run {longest} samples "
      f"({longest / 44.1:.1f} ms); largest step {worst}, the tone's own {own} ({worst / own:.2f}x)")
PY
}

orvel() { # plays a folder to its end
    "$work/bin/orvel" "$1" >/dev/null 2>&1 &
    local player=$!
    sleep 6.5 # a null sink that was idle can hold a new stream back for a second or two
    kill -TERM "$player"
    wait "$player" 2>/dev/null || true
}

for pair in flac tagged nogap m4a cue; do
    echo -n "  Orvel, $pair: "
    heard orvel "$work/$pair"
done
for pair in tagged nogap; do
    echo -n "  mpg123, $pair: "
    heard mpg123 -q -o pulse "$work/$pair/1 a.mp3" "$work/$pair/2 b.mp3"
done
# What FFmpeg's own program keeps of the M4A pair (Orvel: 61,000 and 49,250).
for track in "1 a" "2 b"; do
    echo "  ffmpeg decodes $track.m4a to $(($(ffmpeg -v error -i "$work/m4a/$track.m4a" -f s16le - | wc -c) / 4)) samples"
done
