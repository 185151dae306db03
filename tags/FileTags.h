// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Track.h"

#include <QString>
#include <QStringList>

#include <vector>

// A line of a tag's synchronized lyrics (an MP3's SYLT frame).
struct TimedText {
    qint64 ms;
    QString text;
};

// What a sound file's tag says of it, read in one pass over the tag: its
// names, its loudness and its lyrics as the tag holds them. ID3v2 (and an APEv2 tag behind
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
    // Lyrics kept in the tag: an MP3's synchronized SYLT frame; and every
    // lyrics text (USLT, LYRICS, UNSYNCEDLYRICS, ©lyr, an APEv2 tag's) in
    // the order they are looked at. What they say is the lyrics' to read.
    std::vector<TimedText> syncedLyrics;
    QStringList lyricsTexts;
    // It carries a picture (readTagPicture reads it when it is shown).
    bool hasPicture = false;
};
FileTags readFileTags(const QString& path);
