// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricsClock.h"

#include <QtGlobal>

// Turns a position in the track into the row shown then, and that moment into pixels for one
// laid-out line. The second step reads only the first one's into and span, so every view stays on
// one clock.
LyricMoment LyricMoment::of(const LyricTimeline& timeline, qint64 positionMs, qint64 shownSoonerMs)
{
    LyricMoment moment;
    moment.at = positionMs + shownSoonerMs;
    moment.row = timeline.rowAt(moment.at, &moment.next);
    if (!moment.row)
        return moment;
    moment.index = int(moment.row - timeline.rows().data());
    moment.into = moment.at - moment.row->time;
    // next is -1 after the last line, so it takes the fixed length; span is thus above zero and
    // can be divided by below.
    moment.span = moment.next > moment.row->time ? moment.next - moment.row->time : kLastLineMs;
    return moment;
}

LineProgress LineProgress::of(const LineLayout& layout, const LyricLine& line,
                              const LyricMoment& moment, qreal room)
{
    LineProgress progress;
    progress.sung = layout.sungPixels(line, moment.into, moment.span);
    const qreal overflow = layout.width - room;
    if (overflow <= 0)
        return progress;
    // With room 200, width 300 and 150 sung, the line scrolls 150 - 120 = 30 of its 100 spare
    // pixels.
    if (progress.sung >= 0) {
        // Keep the word being sung in sight.
        progress.scroll = qBound<qreal>(0, progress.sung - room * 0.6, overflow);
    } else {
        // Still for the first and last fifth of its time, moving between.
        const qreal share = (qreal(moment.into) - 0.2 * moment.span) / (0.6 * moment.span);
        // For a span of 4000 ms, share is 0 at 800, 0.5 at 2000 and 1 at 3200; the bound holds it
        // still outside these.
        progress.scroll = qBound<qreal>(0, share, 1) * overflow;
    }
    return progress;
}
