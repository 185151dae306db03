// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

// A timed line as a tag's synchronized lyrics keep it.
struct TagLyricLine {
    qint64 ms = 0;
    QString text;
};

// Whether Orvel writes lyrics into files of this kind (by its name): MP3,
// FLAC, Ogg Vorbis, Opus, M4A, WavPack and Monkey's Audio.
bool canWriteLyricsTag(const QString& path);

// Writes lyrics into the tag of the file at path, in place, through TagLib:
// ID3v2 USLT (the text) and SYLT (the lines) in the tag's own version (2.4
// for a file without one); the Vorbis comment LYRICS of FLAC, Ogg Vorbis and
// Opus; an M4A's ©lyr; the APEv2 item Lyrics of WavPack and Monkey's Audio.
// Every other tag, field and picture stays as it is. Meant for a copy of the
// user's file, of the kind its name says (named): the caller renames it
// over the file. False with *error.
bool writeLyricsTag(const QString& path, const QString& named, const QString& text,
                    const std::vector<TagLyricLine>& lines, QString* error);
