#pragma once

#include <QString>

#include <optional>
#include <vector>

class MemData;

// The lyric line to show at a position: the words of the timed row with the
// latest time at or before it; among equal times, the last in file order.
// Built from the lyric table's rows again whenever the table changes.
class LyricTimeline
{
public:
    // None before the first timed line, or when the table holds no timed row.
    std::optional<QString> WordsAt(const MemData& lyricTable, qint64 ms);

private:
    struct Entry {
        qint64 time;
        int line;
        QString words;
    };
    void Build(const MemData& lyricTable);

    // The table and its revision the entries were built from.
    const MemData* builtFrom_ = nullptr;
    std::optional<quint64> builtFor_;
    std::vector<Entry> entries_;
};
