#include "LyricTimeline.h"

#include <QStringList>

#include <algorithm>

LyricTimeline::LyricTimeline(std::vector<LyricRow> rows) : rows_(std::move(rows))
{
    const auto earlier = [](const LyricRow& a, const LyricRow& b) { return a.time < b.time; };
    if (std::is_sorted(rows_.begin(), rows_.end(), earlier))
        return; // most files are written in time order
    std::stable_sort(rows_.begin(), rows_.end(), earlier);
}

std::optional<QString> LyricTimeline::WordsAt(qint64 ms) const
{
    const auto byTime = [](qint64 at, const LyricRow& row) { return at < row.time; };
    const auto after = std::upper_bound(rows_.begin(), rows_.end(), ms, byTime);
    if (after == rows_.begin())
        return std::nullopt;
    const qint64 time = std::prev(after)->time;
    const auto first = std::lower_bound(
        rows_.begin(), after, time, [](const LyricRow& row, qint64 at) { return row.time < at; });
    return first->words();
}

QString LyricTimeline::Text() const
{
    QStringList lines;
    for (const LyricRow& row : rows_)
        lines << row.words();
    return lines.join(QLatin1Char('\n'));
}
