#pragma once

#include "LyricsParser.h"

#include <QString>

#include <vector>

// The lyrics file of a track: its base name with ".lrc" when that file
// exists, else with ".txt" (which may not exist either).
QString LyricsFileFor(const QString& trackPath);

// The rows of a lyrics file; none when it does not exist. A file that exists
// but cannot be read gives none and the reason in *error.
std::vector<LyricRow> ReadLyricsFile(const QString& path, QString* error);
