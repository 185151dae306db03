#pragma once

#include "LyricsParser.h"

#include <QString>

#include <vector>

// Lyrics kept in an MP3 file's ID3v2 tag: a synchronized lyrics frame
// (SYLT) gives its timed lines; else an unsynchronized one (USLT) that holds
// time tags is read as a lyrics file. None when the tag has no such frame, or
// only plain text that cannot be timed, or cannot be read.
std::vector<LyricRow> readTagLyrics(const QString& mp3Path);
