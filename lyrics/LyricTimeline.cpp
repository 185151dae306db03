#include "LyricTimeline.h"

#include <QStringList>

#include <algorithm>

LyricTimeline::LyricTimeline(const std::vector<LyricRow>& rows)
{
    for (const LyricRow& row : rows) {
        if (row.time)
            entries_.push_back({*row.time, row.words});
    }
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.time < b.time; });
}

std::optional<QString> LyricTimeline::WordsAt(qint64 ms) const
{
    const auto after =
        std::upper_bound(entries_.begin(), entries_.end(), ms,
                         [](qint64 at, const Entry& entry) { return at < entry.time; });
    if (after == entries_.begin())
        return std::nullopt;
    return std::prev(after)->words;
}

QString LyricTimeline::Text() const
{
    QStringList lines;
    for (const Entry& entry : entries_)
        lines << entry.words;
    return lines.join(QLatin1Char('\n'));
}
