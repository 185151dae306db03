// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricTimeline.h"

#include "LrcWriter.h"

#include <QStringList>

#include <algorithm>

// Keeps lyric rows sorted by time and finds by binary search which row a position shows and when
// the next one begins. The constructor sets up the order, leaving equal times in file order, and
// marks a repeated time in the same voice as a translation; the lookups rely on that order.
// wordsAt and nextTimeAfter both rest on rowAt, while the two text methods walk the rows and leave
// romanizations out.
LyricTimeline::LyricTimeline(std::vector<LyricRow> rows) : rows_(std::move(rows))
{
    const auto earlier = [](const LyricRow& a, const LyricRow& b) { return a.time < b.time; };
    // Most files are written in time order.
    if (!std::is_sorted(rows_.begin(), rows_.end(), earlier))
        std::stable_sort(rows_.begin(), rows_.end(), earlier);
    // A bilingual file writes a line's translation as a second line with its
    // time. A second voice singing at the same time is no translation.
    for (size_t index = 1; index < rows_.size(); ++index) {
        LyricRow& row = rows_[index];
        const LyricRow& before = rows_[index - 1];
        if (row.time != before.time || row.line->role != LineRole::Sung ||
            row.line->voice != before.line->voice)
            continue;
        // The role is set on a copy, so whoever else holds the line sees no change.
        auto translation = std::make_shared<LyricLine>(*row.line);
        translation->role = LineRole::Translation;
        row.line = std::move(translation);
    }
}

const LyricRow* LyricTimeline::rowAt(qint64 ms, qint64* nextTime) const
{
    const auto after =
        std::upper_bound(rows_.begin(), rows_.end(), ms,
                         [](qint64 at, const LyricRow& row) { return at < row.time; });
    if (nextTime)
        *nextTime = after == rows_.end() ? -1 : after->time;
    if (after == rows_.begin())
        return nullptr;
    const qint64 time = std::prev(after)->time;
    // Goes back to the first row of that time. With rows at 1000, 1000 and 3000, position 2000
    // gives the first of them and a next time of 3000.
    return &*std::lower_bound(rows_.begin(), after, time,
                              [](const LyricRow& row, qint64 at) { return row.time < at; });
}

const LyricRow* LyricTimeline::rowAfter(const LyricRow* row) const
{
    if (rows_.empty())
        return nullptr;
    // The pointer must come from this timeline's own rows, since it is stepped on directly.
    const LyricRow* after = row ? row + 1 : rows_.data();
    return after < rows_.data() + rows_.size() ? after : nullptr;
}

std::optional<QString> LyricTimeline::wordsAt(qint64 ms) const
{
    if (const LyricRow* row = rowAt(ms, nullptr))
        return row->words();
    return std::nullopt;
}

std::optional<qint64> LyricTimeline::nextTimeAfter(qint64 ms) const
{
    qint64 next = -1;
    rowAt(ms, &next);
    return next < 0 ? std::nullopt : std::optional<qint64>(next);
}

QString LyricTimeline::text() const
{
    QStringList lines;
    for (const LyricRow& row : rows_) {
        if (row.line->role != LineRole::Romanization)
            lines << row.words();
    }
    return lines.join(QLatin1Char('\n'));
}

QString LyricTimeline::timedText(qint64 shownSoonerMs) const
{
    qsizetype size = 0;
    // A tag takes ten characters and the line break one, which leaves one for a third minute
    // digit.
    for (const LyricRow& row : rows_)
        size += row.words().size() + 12;
    QString text;
    text.reserve(size);
    for (const LyricRow& row : rows_) {
        if (row.line->role == LineRole::Romanization)
            continue;
        appendLrcTime(text, row.time - shownSoonerMs, u'[', u']');
        text += row.words();
        text += u'\n';
    }
    return text;
}

void LyricTimeline::moveSooner(qint64 ms)
{
    // The same shift and floor for each row keep the order the searches need: 500 turns 300 and
    // 800 into 0 and 300.
    for (LyricRow& row : rows_)
        row.time = qMax<qint64>(0, row.time - ms);
}
