// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LyricsParser.h"

#include <QString>

#include <optional>
#include <vector>

// The lyric line to show at a position: the words of the timed row with the
// latest time at or before it; among equal times, the first in file order
// (the original above its translation in bilingual files). An empty
// timeline (no lyrics, or a stop) shows nothing.
class LyricTimeline
{
public:
    LyricTimeline() = default;
    explicit LyricTimeline(std::vector<LyricRow> rows);

    // None before the first timed line, or when there is no timed row.
    std::optional<QString> wordsAt(qint64 ms) const;
    bool isEmpty() const { return rows_.empty(); }
    // The time of the first line after ms; none after the last.
    std::optional<qint64> nextTimeAfter(qint64 ms) const;
    // The row shown at ms, and when the line after it begins (-1: none).
    const LyricRow* rowAt(qint64 ms, qint64* nextTime) const;
    // The row written after row in time order (a translation under its
    // original has the same time); the first row for null; null after the last.
    const LyricRow* rowAfter(const LyricRow* row) const;
    // Every timed line's words, a line each, in time order; romanizations
    // are readings of them, not lyrics, and are left out.
    QString text() const;
    // The same as a lyrics file: a [mm:ss.xx] tag before each line's words,
    // the times shownSoonerMs earlier.
    QString timedText(qint64 shownSoonerMs = 0) const;
    // Every line ms earlier (later for a negative ms), never before 0.
    void moveSooner(qint64 ms);
    // The rows, in time order.
    const std::vector<LyricRow>& rows() const { return rows_; }

private:
    std::vector<LyricRow> rows_; // in time order; equal times in file order
};
