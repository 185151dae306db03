#include "LyricTimeline.h"

#include "playlist/MemData.h"

#include <algorithm>

void LyricTimeline::Build(const MemData& table)
{
    entries_.clear();
    for (int row = 0; row < table.RecordCount(); ++row) {
        const QString time = table.ValueAt(row, QStringLiteral("Time"));
        if (time.isEmpty())
            continue;
        entries_.push_back({time.toLongLong(), table.ValueAt(row, QStringLiteral("Line")).toInt(),
                            table.ValueAt(row, QStringLiteral("Desc"))});
    }
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return a.time != b.time ? a.time < b.time : a.line < b.line;
    });
    builtFrom_ = &table;
    builtFor_ = table.Revision();
}

std::optional<QString> LyricTimeline::WordsAt(const MemData& table, qint64 ms)
{
    if (builtFrom_ != &table || builtFor_ != table.Revision())
        Build(table);
    const auto after =
        std::upper_bound(entries_.begin(), entries_.end(), ms,
                         [](qint64 at, const Entry& entry) { return at < entry.time; });
    if (after == entries_.begin())
        return std::nullopt;
    return std::prev(after)->words;
}
