// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LyricsParser.h"
#include "tags/FileTags.h"

#include <QString>

#include <vector>

// The lyrics a sound file's tag holds, as lyrics: an MP3's synchronized
// lyrics frame (SYLT) gives its timed lines; else the first lyrics text
// that holds time tags (USLT, or LYRICS, else UNSYNCEDLYRICS, in the Vorbis
// comments and other tags) is read as a lyrics file; else the first text
// that is not blank is plain lyrics, for the user to time.
struct LyricsInTag {
    std::vector<LyricRow> rows;
    QString plain; // only where no text holds time tags
};
LyricsInTag lyricsInTag(const FileTags& tags);

// The timed rows of the tag of the file at path; none when the tag has no
// such text, or only plain text that cannot be timed, or cannot be read.
std::vector<LyricRow> readTagLyrics(const QString& path);
