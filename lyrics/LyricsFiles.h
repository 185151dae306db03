#pragma once

#include <QString>

// The lyrics file of a track: its base name with ".lrc" when that file
// exists, else with ".txt" (which may not exist either).
QString LyricsFileFor(const QString& trackPath);
