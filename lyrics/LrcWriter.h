// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LyricsModel.h"

#include <QString>

#include <vector>

// Appends ms as an LRC time, "mm:ss.xx" (three-digit minutes past 99)
// between open and close: "[…]" leads a line, "<…>" a sung word.
void appendLrcTime(QString& text, qint64 ms, QChar open, QChar close);

// Rows as an enhanced LRC file: a [mm:ss.xx] tag before each line's words
// and a <mm:ss.xx> tag before each sung word with a time of its own, the
// times shownSoonerMs earlier. A translation follows its line with the same
// time, as bilingual files write it; romanizations and background vocals,
// which LRC has no place for, are left out.
QString enhancedLrc(const std::vector<LyricRow>& rows, qint64 shownSoonerMs = 0);
