#!/usr/bin/env bash
# Makes the small audio files the tests play. Run by hand when a fixture must
# change (needs sox and lame); the results are committed under tests/data/.
set -euo pipefail
out=${1:-"$(dirname "$0")/../tests/data"}
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A tone that rises, so any two places of a track sound different.
tone() { # seconds rate channels file
    sox -n -r "$2" -c "$3" -b 16 "$4" synth "$1" sine 220-880 vol 0.5
}

tone 3 44100 2 "$tmp/three.wav"
tone 1 22050 1 "$tmp/one.wav"

lame --quiet -b 128 "$tmp/three.wav" "$out/cbr.mp3"
lame --quiet -V 4 "$tmp/three.wav" "$out/vbr_tag.mp3"
lame --quiet -V 4 -t "$tmp/three.wav" "$out/vbr_notag.mp3"
lame --quiet -b 64 "$tmp/one.wav" "$out/one_second.mp3"

# The tag still promises three seconds; only half the frames are there.
head -c $(( $(stat -c %s "$out/cbr.mp3") / 2 )) "$out/cbr.mp3" > "$out/truncated.mp3"

: > "$out/empty.mp3"
head -c 8192 /dev/urandom > "$out/random.mp3"
cp "$tmp/one.wav" "$out/wav_renamed.mp3"
