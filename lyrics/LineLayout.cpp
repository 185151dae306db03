// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineLayout.h"

#include <QFontMetricsF>

#include <algorithm>

// Measures a lyric line once, storing the x position at which each timed word starts, then turns a
// playing time into sung pixels. The second step finds the last word whose time has come and moves
// evenly towards the next word's position, or towards the line's width when it is the last word.
LineLayout LineLayout::of(const LyricLine& line, const QFont& font, qsizetype shownChars)
{
    LineLayout laid;
    const QString shown = line.words.left(qMax<qsizetype>(0, shownChars));
    const QFontMetricsF metrics(font);
    qsizetype measured = 0;
    qreal x = 0;
    laid.wordX.reserve(line.starts.size());
    for (const WordStart& start : line.starts) {
        const qsizetype at = std::clamp<qsizetype>(start.at, measured, shown.size());
        x += metrics.horizontalAdvance(shown.mid(measured, at - measured));
        measured = at;
        laid.wordX.push_back(x);
    }
    laid.width = x + metrics.horizontalAdvance(shown.mid(measured));
    return laid;
}

qreal LineLayout::sungPixels(const LyricLine& line, qint64 into, qint64 span) const
{
    const std::vector<WordStart>& starts = line.starts;
    if (starts.empty() || wordX.size() != starts.size())
        return -1;
    size_t k = 0;
    while (k < starts.size() && into >= starts[k].after)
        ++k;
    if (k == 0)
        return 0;
    --k;
    const qint64 end = k + 1 < starts.size() ? starts[k + 1].after : span;
    const qreal to = k + 1 < starts.size() ? wordX[k + 1] : width;
    // With words at 0 and 400 ms placed at 0 and 50 pixels, 100 ms gives a share of 0.25, so 12.5
    // pixels. A word with no duration counts as sung whole, which also avoids a division by zero.
    const qreal share =
        end > starts[k].after
            ? qBound<qreal>(0, qreal(into - starts[k].after) / qreal(end - starts[k].after), 1)
            : 1;
    return wordX[k] + share * (to - wordX[k]);
}
