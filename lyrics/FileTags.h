// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LyricsParser.h"
#include "base/Track.h"

#include <QString>

#include <vector>

// What a sound file's tag says of it, read in one pass over the tag: its
// names, its loudness and its timed lyrics. ID3v2 (and an APEv2 tag behind
// an MP3's frames, and what LAME measured), the Vorbis comments of FLAC,
// Ogg Vorbis and Opus, an M4A's items, APEv2 in WavPack and Monkey's Audio,
// ID3v2 in WAV. A file without a tag, or one that cannot be read, says
// nothing.
struct FileTags {
    QString artist;
    QString title;
    QString album;
    QString albumArtist;
    QString genre;
    int number = 0; // the track number; 0 when the tag states none
    int disc = 0;
    int year = 0;
    LoudnessTags loudness;
    // Lyrics kept in the tag: an MP3's synchronized SYLT frame, or lyrics
    // (USLT, LYRICS, UNSYNCEDLYRICS, ©lyr) that hold time tags, read as a
    // lyrics file; none when the tag has only plain text.
    std::vector<LyricRow> lyrics;
    // The first lyrics text of the tag when none holds time tags: plain
    // lyrics, for the user to time.
    QString plainLyrics;
};
FileTags readFileTags(const QString& path);
