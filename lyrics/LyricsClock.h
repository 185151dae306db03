// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LineLayout.h"
#include "LyricTimeline.h"

// Where the lyrics stand at a moment of the track, for every view alike:
// the row shown and how far into it, on the lyrics' own clock (the track's
// position moved by the user's fix of their timing, applied here once).
struct LyricMoment {
    // A last line (nothing after it) is given this long on screen.
    static constexpr qint64 kLastLineMs = 4000;

    const LyricRow* row = nullptr; // none before the first line
    int index = -1;                // the row's place in the timeline's rows
    qint64 at = 0;                 // the lyrics' clock, ms
    qint64 into = 0;               // ms since the row's time
    qint64 span = 0;               // how long the row shows
    qint64 next = -1;              // when the line after it begins (-1: none)

    static LyricMoment of(const LyricTimeline& timeline, qint64 positionMs, qint64 shownSoonerMs);
};

// How far a line laid out in a view is sung, in pixels from its start
// (negative: it has no word times), and how far a line wider than its room
// has scrolled to the left: it keeps the word being sung in sight, or
// without word times, stands still for the first and last fifth of its
// time and moves between.
struct LineProgress {
    qreal sung = -1;
    qreal scroll = 0;

    static LineProgress of(const LineLayout& layout, const LyricLine& line,
                           const LyricMoment& moment, qreal room);
};
