#!/usr/bin/env bash
# Makes the small audio files the tests play. Run by hand when a fixture must
# change (needs sox, lame, flac, vorbis-tools and opus-tools); the results are
# committed under tests/data/.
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

# Twelve seconds, each a tone of its own (500 Hz, then 250 Hz higher every
# second): what is heard tells the place in the file, to the millisecond, at
# every change of tone.
steps=()
for k in $(seq 0 11); do
    sox -n -r 44100 -c 2 -b 16 "$tmp/step$k.wav" synth 1 sine $((500 + 250 * k)) vol 0.5
    steps+=("$tmp/step$k.wav")
done
sox "${steps[@]}" "$tmp/steps.wav"
lame --quiet -b 64 --resample 44.1 "$tmp/steps.wav" "$out/steps.mp3"
# The same at 48 kHz, a format of its own for the sound server.
sox "$tmp/steps.wav" -r 48000 "$tmp/steps48.wav"
opusenc --quiet --bitrate 24 "$tmp/steps48.wav" "$out/steps.opus"

# The tag still promises three seconds; only half the frames are there.
head -c $(( $(stat -c %s "$out/cbr.mp3") / 2 )) "$out/cbr.mp3" > "$out/truncated.mp3"

: > "$out/empty.mp3"
head -c 8192 /dev/urandom > "$out/random.mp3"
cp "$tmp/one.wav" "$out/wav_renamed.mp3"

# A small album with lyrics beside its tracks: UTF-8 with a byte-order mark,
# Big5 as written on Windows in Taiwan, and an offset header.
album="$out/album"
mkdir -p "$album"
cp "$out/cbr.mp3" "$album/01 Morning.mp3"
cp "$out/vbr_tag.mp3" "$album/02 Noon.mp3"
cp "$out/one_second.mp3" "$album/03 Night.mp3"
printf '\xEF\xBB\xBF[ti:Morning]\r\n[ar:Orvel]\r\n[00:00.50]晨光 morning\r\n[00:01.20]second line\r\n[00:02.00][00:02.60]chorus\r\n' \
    > "$album/01 Morning.lrc"
printf '%s\n' '[00:00.30]晨光照進窗台' '[00:00.90]微風吹過山崗' '[00:01.50]我們一起唱歌' \
    '[00:02.10]時間慢慢走過' '[00:02.40]夜晚星星閃亮' '[00:02.70]心中充滿希望' |
    iconv -f UTF-8 -t BIG5 > "$album/02 Noon.txt"
printf '[offset:+200]\n[00:00.40]night one\n[00:00.80]night two\n' > "$album/03 Night.lrc"

# Lyrics inside the MP3's tag, written with TagLib by a tool of ours.
g++ -std=c++17 -O1 "$(dirname "$0")/fixtures/write_tag.cpp" -o "$tmp/write_tag" \
    $(pkg-config --cflags --libs taglib)
"$tmp/write_tag" sylt "$out/one_second.mp3" "$out/sylt.mp3" "100=synced one" "600=synced two"
"$tmp/write_tag" uslt "$out/one_second.mp3" "$out/uslt.mp3" \
    "$(printf '[00:00.20]unsynced one\n[00:00.70]unsynced two')"
"$tmp/write_tag" uslt "$out/one_second.mp3" "$out/uslt_plain.mp3" "words without any time"
# A tag whose lyrics frame claims more bytes than the tag holds.
python3 - "$out/sylt.mp3" "$out/broken_tag.mp3" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
at = data.find(b"SYLT")
data[at + 4:at + 8] = b"\x7f\x7f\x7f\x7f"
open(sys.argv[2], "wb").write(data)
PY

# The other formats: FLAC (16 and 24 bits), Ogg Vorbis and Opus, each a
# second long, and a folder that mixes them with an MP3, lyrics beside them
# and in their Vorbis comments.
flac --silent --force "$tmp/one.wav" -o "$out/one_second.flac"
sox -n -r 48000 -c 2 -b 24 "$tmp/deep.wav" synth 1 sine 220-880 vol 0.5
flac --silent --force "$tmp/deep.wav" -o "$out/24bit.flac"
oggenc --quiet "$tmp/one.wav" -o "$out/one_second.ogg"
opusenc --quiet "$tmp/one.wav" "$out/one_second.opus"
"$tmp/write_tag" xiph "$out/one_second.flac" "$out/lyrics.flac" \
    "UNSYNCEDLYRICS=$(printf '[00:00.20]flac one\n[00:00.70]flac two')"
"$tmp/write_tag" xiph "$out/one_second.ogg" "$out/lyrics.ogg" \
    "LYRICS=$(printf '[00:00.20]vorbis one\n[00:00.70]vorbis two')"
"$tmp/write_tag" xiph "$out/one_second.opus" "$out/lyrics.opus" \
    "LYRICS=$(printf '[00:00.20]opus one\n[00:00.70]opus two')"
"$tmp/write_tag" xiph "$out/one_second.ogg" "$out/lyrics_plain.ogg" "LYRICS=words without any time"
formats="$out/formats"
mkdir -p "$formats"
cp "$out/one_second.flac" "$formats/01 Dawn.flac"
printf '[00:00.30]dawn one\n[00:00.80]dawn two\n' > "$formats/01 Dawn.lrc"
cp "$out/lyrics.ogg" "$formats/02 Dusk.oga"
cp "$out/one_second.mp3" "$formats/03 Noon.mp3"
cp "$out/one_second.opus" "$formats/04 Tide.OPUS"
printf '[00:00.30]tide one\n[00:00.80]tide two\n' > "$formats/04 Tide.lrc"

# ReplayGain: a track 6 dB too loud in an album 12 dB too quiet, a tone at a
# quarter of full scale whose tags state a peak of half (so that album gain
# is held at twice the level, with room left on any server); for Opus, the
# track gain as R128 (Q7.8 dB, 5 dB under the ReplayGain level).
sox -n -r 44100 -c 2 -b 16 "$tmp/quiet.wav" synth 1 sine 220-880 vol 0.25
flac --silent --force "$tmp/quiet.wav" -o "$tmp/quiet.flac"
lame --quiet -b 128 "$tmp/quiet.wav" "$tmp/quiet.mp3"
opusenc --quiet "$tmp/quiet.wav" "$tmp/quiet.opus"
gains=("REPLAYGAIN_TRACK_GAIN=-6.02 dB" "REPLAYGAIN_TRACK_PEAK=0.500000"
       "REPLAYGAIN_ALBUM_GAIN=+12.00 dB" "REPLAYGAIN_ALBUM_PEAK=0.500000")
"$tmp/write_tag" xiph "$tmp/quiet.flac" "$out/gain.flac" "${gains[@]}"
"$tmp/write_tag" txxx "$tmp/quiet.mp3" "$out/gain.mp3" "${gains[@],,}"
"$tmp/write_tag" xiph "$tmp/quiet.opus" "$out/gain.opus" "R128_TRACK_GAIN=-2826"

# One held tone cut into two tracks at a sample that ends no block: played
# in a row they must sound as the one tone, with no gap and no click.
sox -n -r 44100 -c 1 -b 16 "$tmp/held.wav" synth 2.5 sine 440 vol 0.5
mkdir -p "$out/nogap"
sox "$tmp/held.wav" "$tmp/held_a.wav" trim 0s 61000s
sox "$tmp/held.wav" "$tmp/held_b.wav" trim 61000s
flac --silent --force "$tmp/held_a.wav" -o "$out/nogap/1 held.flac"
flac --silent --force "$tmp/held_b.wav" -o "$out/nogap/2 held.flac"

# The same tone as MP3 from `lame --nogap`: no LAME tag, and the second file
# leans on the last frames of the first.
mkdir -p "$out/nogap-mp3"
(cd "$tmp" && lame --quiet --nogap held_a.wav held_b.wav 2>/dev/null)
mv "$tmp/held_a.mp3" "$out/nogap-mp3/1 held.mp3"
mv "$tmp/held_b.mp3" "$out/nogap-mp3/2 held.mp3"

# Three seconds of noise as Opus: a seek past the first second lands where
# the decoder's state has a history that a short pre-roll does not rebuild.
sox -n -r 48000 -c 2 -b 16 "$tmp/noise.wav" synth 3 pinknoise vol 0.3
opusenc --quiet --bitrate 24 "$tmp/noise.wav" "$out/noise.opus"
