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
    std::optional<QString> WordsAt(qint64 ms) const;
    bool IsEmpty() const { return rows_.empty(); }
    // Every timed line's words, a line each, in time order.
    QString Text() const;

private:
    std::vector<LyricRow> rows_; // in time order; equal times in file order
};
