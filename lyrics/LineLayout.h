// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LyricsParser.h"

#include <QFont>

#include <vector>

// A lyric line as drawn on one line in a font: where each of its sung words
// begins and how wide it is. Only the first shownChars characters count (a
// longer line shows its start); a word time past them starts at the end.
// Measured once per line, a stretch at a time: the cost is that of the shown
// length, whatever the number of words.
struct LineLayout {
    qreal width = 0;
    std::vector<qreal> wordX; // one per word time, from the line's start, never decreasing

    static LineLayout of(const LyricLine& line, const QFont& font, qsizetype shownChars);
    // How far, in pixels, the line is sung `into` ms after its time, for a
    // line on screen for span ms: word by word, and smoothly within the word
    // being sung. Negative when the line has no word times.
    qreal sungPixels(const LyricLine& line, qint64 into, qint64 span) const;
};
