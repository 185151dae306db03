#pragma once

#include "LyricsParser.h"

#include <QStringList>

#include <vector>

class MemData;

// The lyric table's fields: ID (time key), Desc (words), Time (ms, empty for
// rows without a time) and Line (place in the file); it is sorted on ID.
QStringList LyricTableFields();

// Appends one table row per lyric row, in file order.
void FillLyricTable(MemData& table, const std::vector<LyricRow>& rows);
