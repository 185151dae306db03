// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LyricsParser.h"

#include <QString>

#include <vector>

// Lyrics kept in a sound file's tag. In an MP3's ID3v2 tag a synchronized
// lyrics frame (SYLT) gives its timed lines; else an unsynchronized one
// (USLT) that holds time tags is read as a lyrics file. In the Vorbis comments
// of a FLAC, Ogg Vorbis or Opus file, LYRICS (else UNSYNCEDLYRICS) that holds
// time tags is read as a lyrics file. None when the tag has no such text, or
// only plain text that cannot be timed, or cannot be read.
std::vector<LyricRow> readTagLyrics(const QString& path);
