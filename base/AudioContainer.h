// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What a sound file holds, told by its first bytes and never by its name.
enum class AudioContainer {
    Flac,      // native FLAC ("fLaC")
    OggVorbis, // an Ogg stream whose first packet is a Vorbis header
    OggOpus,   // an Ogg stream whose first packet is an Opus header
    OggOther,  // an Ogg stream of something else (Speex, Theora, FLAC in Ogg)
    Wav,       // a RIFF WAVE file
    WavPack,   // a WavPack file ("wvpk")
    Mp4,       // an MP4/M4A file ("ftyp", or the boxes a streamed one starts with)
    Ape,       // Monkey's Audio ("MAC ")
    Adts,      // raw AAC in ADTS frames
    Other,     // anything else: MPEG audio, or no sound at all
};

// An ID3v2 tag in front (some taggers put one before FLAC too) is skipped.
// A file that cannot be read is Other: opening it tells why.
AudioContainer audioContainerOf(const QString& path);

// The file names the folder scan lists: ".mp3", ".flac", ".ogg", ".oga",
// ".opus", ".wav", ".wv", ".m4a", ".m4b", ".mp4", ".aac" and ".ape" in any
// letter case (a WavPack correction file, ".wvc", is no track).
bool hasAudioFileName(const QString& name);
// The same names as wildcard patterns, "*.mp3 *.flac …", one blank between.
QString audioFileNamePatterns();
