#pragma once

#include "LyricsParser.h"

#include <QString>

#include <vector>

// The lyrics file of a track: its base name with ".lrc" when that file
// exists, else the same name with ".lrc" in another letter case, else with
// ".txt" (the exact case first; the result may not exist either).
QString lyricsFileFor(const QString& trackPath);

// The rows of a lyrics file; none when it does not exist. A file that exists
// but cannot be read, or is over 16 MB, gives none and the reason in *error.
// *offset (when given) receives its [offset:] header's value.
std::vector<LyricRow> readLyricsFile(const QString& path, QString* error, qint64* offset = nullptr);

// A track's lyrics: from its lyrics file when one exists, else from the
// track's own tag. hasSource tells whether either held any (a file that
// exists counts, even when unreadable: *error then says why).
std::vector<LyricRow> readTrackLyrics(const QString& trackPath, bool* hasSource, QString* error);
