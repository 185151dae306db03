// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimingSheet.h"

#include <QStringList>

#include <algorithm>

namespace
{
// Enough for every stamp and edit of a song timed twice over.
constexpr size_t kUndoSteps = 2000;

// Line breaks become blanks because both the lyrics file and the draft keep one row per line: a
// break inside a row's words would split it into two rows when read back.
QString oneLine(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text.trimmed();
}
} // namespace

QString lyricsTimeTag(qint64 ms)
{
    // Rounded before it is split, so that a carry reaches the minutes: 59996 ms gives 6000
    // hundredths and "[01:00.00]", never 60 seconds. 61237 ms gives 6124 and "[01:01.24]". A
    // negative time counts as 0.
    const qint64 hundredths = (qMax<qint64>(0, ms) + 5) / 10;
    const qint64 minutes = hundredths / 6000;
    return QStringLiteral("[%1:%2.%3]")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(hundredths / 100 % 60, 2, 10, QLatin1Char('0'))
        .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

TimingHeader headerOf(const QString& lyricsFile)
{
    TimingHeader header;
    for (const QString& line : lyricsFile.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.startsWith(u'[') || !trimmed.endsWith(u']'))
            continue;
        const QString inner = trimmed.mid(1, trimmed.size() - 2);
        // Split at the first colon only, as a value may hold more of them: "length:03:25" gives
        // "length" and "03:25".
        const qsizetype colon = inner.indexOf(u':');
        const QString name = inner.left(colon).trimmed().toLower();
        const QString value = inner.mid(colon + 1).trimmed();
        // No colon (-1), or nothing before it: not a header line.
        if (colon <= 0)
            continue;
        // A header stated twice keeps its last value. A time tag such as "[01:02.00]" has the name
        // "01" and matches none of these.
        if (name == QLatin1String("ar"))
            header.artist = value;
        else if (name == QLatin1String("ti"))
            header.title = value;
        else if (name == QLatin1String("al"))
            header.album = value;
        else if (name == QLatin1String("length"))
            header.lengthMs = typedTime(value).value_or(0);
    }
    return header;
}

std::optional<qint64> typedTime(const QString& text)
{
    QString inner = text.trimmed();
    if (inner.startsWith(u'[') && inner.endsWith(u']'))
        inner = inner.mid(1, inner.size() - 2);
    // One pair of brackets was taken off; any left mean more than one tag, as in "[1:00][2:00]",
    // or an unpaired one. Neither is a single time.
    if (inner.isEmpty() || inner.contains(u'[') || inner.contains(u']'))
        return std::nullopt;
    // Read as the lyrics reader reads a line's time tag.
    const std::vector<LyricRow> rows = parseLyrics(u'[' + inner + u']');
    // A single time tag makes a single row; any other count means the text was no time.
    if (rows.size() != 1)
        return std::nullopt;
    return rows.front().time;
}

TimingSheet TimingSheet::fromPlainText(const QString& text)
{
    TimingSheet sheet;
    bool gap = false;
    for (const QString& line : text.split(u'\n')) {
        const QString words = line.trimmed();
        if (words.isEmpty()) {
            // A blank line counts only once there is a row above it, and its empty row is added
            // only when words follow. So "", "A", "", "", "B", "" becomes A, an empty row, B.
            gap = !sheet.rows_.empty();
            continue;
        }
        if (gap)
            sheet.rows_.push_back({});
        gap = false;
        sheet.rows_.push_back({std::nullopt, words, {}});
    }
    return sheet;
}

// Built without change(), so the new sheet starts unmodified and with nothing to undo. Each row's
// line must be set, as its word starts are read through it.
TimingSheet TimingSheet::fromRows(const std::vector<LyricRow>& rows)
{
    TimingSheet sheet;
    for (const LyricRow& row : rows)
        sheet.rows_.push_back({row.time, row.words(), row.line->starts});
    return sheet;
}

void TimingSheet::setCursor(int row)
{
    // rowCount() itself is allowed: it means that no row is left to stamp. Moving the cursor is no
    // undo step.
    cursor_ = std::clamp(row, 0, rowCount());
}

// Copies the whole sheet, cursor included. Callers run it after their checks and before their
// first edit: earlier, a refused call would leave an empty step; later, undo would bring back the
// edited rows.
void TimingSheet::change()
{
    undo_.push_back({rows_, cursor_});
    // Past the limit the oldest step goes, so the latest ones can still be undone.
    if (undo_.size() > kUndoSteps)
        undo_.erase(undo_.begin());
    // The undone states followed from rows that are now being changed another way.
    redo_.clear();
    modified_ = true;
}

void TimingSheet::stamp(qint64 ms)
{
    if (cursor_ >= rowCount())
        return;
    // The cursor is kept with the rows, so undoing a stamp also returns to the row that was
    // stamped.
    change();
    rows_[size_t(cursor_)].time = qMax<qint64>(0, ms);
    ++cursor_;
}

// Nothing is recorded for undo, as only the cursor moves. On the first row it stays there and
// gives that row's time; an unstamped row or an empty sheet gives none.
std::optional<qint64> TimingSheet::back()
{
    if (cursor_ > 0)
        --cursor_;
    if (cursor_ >= rowCount())
        return std::nullopt;
    return rows_[size_t(cursor_)].time;
}

void TimingSheet::nudge(int row, qint64 ms)
{
    if (row < 0 || row >= rowCount() || !rows_[size_t(row)].time)
        return;
    change();
    // A row at 300 ms nudged by -500 stops at 0.
    rows_[size_t(row)].time = qMax<qint64>(0, *rows_[size_t(row)].time + ms);
}

void TimingSheet::setTime(int row, std::optional<qint64> ms)
{
    if (row < 0 || row >= rowCount() || rows_[size_t(row)].time == ms)
        return;
    change();
    rows_[size_t(row)].time = ms ? std::optional<qint64>(qMax<qint64>(0, *ms)) : std::nullopt;
}

void TimingSheet::setText(int row, const QString& text)
{
    // Put on one line before the comparison, so that text differing only in line breaks or outer
    // blanks from what the row holds makes no undo step.
    const QString words = oneLine(text);
    if (row < 0 || row >= rowCount() || rows_[size_t(row)].text == words)
        return;
    change();
    TimingRow& changed = rows_[size_t(row)];
    changed.text = words;
    // The starts stay in the row, but the flag keeps them from being written. Typing the old words
    // again does not clear it; undo does.
    changed.wordTimesLost = !changed.wordStarts.empty();
}

void TimingSheet::insertRow(int at, const QString& text)
{
    at = std::clamp(at, 0, rowCount());
    change();
    rows_.insert(rows_.begin() + at, TimingRow{std::nullopt, oneLine(text), {}});
    // A cursor below the new row moves along with its own row. One exactly at the place stays, so
    // the new row is stamped next: with the cursor at 3, inserting at 1 moves it to 4, inserting
    // at 3 leaves it.
    if (cursor_ > at)
        ++cursor_;
}

void TimingSheet::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    change();
    rows_.erase(rows_.begin() + row);
    // When the cursor's own row goes, the cursor keeps its number and so stands on the row that
    // followed, or at rowCount() after the last.
    if (cursor_ > row)
        --cursor_;
}

void TimingSheet::joinWithNext(int row)
{
    if (row < 0 || row + 1 >= rowCount())
        return;
    change();
    TimingRow& first = rows_[size_t(row)];
    const TimingRow& second = rows_[size_t(row) + 1];
    // Trimmed, so that joining with an empty row adds no stray blank.
    first.text = QStringList{first.text, second.text}.join(u' ').trimmed();
    // Word times of either row are given up: the first one's do not cover the joined words, and
    // the second one's count from another line's time and text.
    first.wordTimesLost =
        first.wordTimesLost || !first.wordStarts.empty() || !second.wordStarts.empty();
    if (!first.time)
        first.time = second.time;
    // Erased last, because second refers to this row and must not be read afterwards.
    rows_.erase(rows_.begin() + row + 1);
    // A cursor on the second row keeps its number, and so moves on to the row after the joined
    // one.
    if (cursor_ > row + 1)
        --cursor_;
}

void TimingSheet::undo()
{
    if (undo_.empty())
        return;
    // The present state goes to redo_ directly: change() would clear redo_.
    redo_.push_back({rows_, cursor_});
    rows_ = std::move(undo_.back().rows);
    cursor_ = undo_.back().cursor;
    undo_.pop_back();
    // Stepping back from a saved state is a change too, so the sheet counts as modified even if it
    // happens to match what was saved.
    modified_ = true;
}

void TimingSheet::redo()
{
    if (redo_.empty())
        return;
    // No limit is needed here: a redone state only returns a step that undo() took from undo_.
    undo_.push_back({rows_, cursor_});
    rows_ = std::move(redo_.back().rows);
    cursor_ = redo_.back().cursor;
    redo_.pop_back();
    modified_ = true;
}

bool TimingSheet::hasStamps() const
{
    return std::any_of(rows_.begin(), rows_.end(),
                       [](const TimingRow& row) { return row.time.has_value(); });
}

bool TimingSheet::goesBack(int row) const
{
    if (row < 0 || row >= rowCount() || !rows_[size_t(row)].time)
        return false;
    // Only the nearest stamped row above counts: of 10 s, 5 s, 7 s, just the 5 s row goes back.
    // Equal times do not.
    for (int before = row - 1; before >= 0; --before) {
        if (const std::optional<qint64> time = rows_[size_t(before)].time)
            return *rows_[size_t(row)].time < *time;
    }
    return false;
}

bool TimingSheet::hasRowsGoingBack() const
{
    // Comparing neighbours is enough: when no stamped row is before the one above it, the whole
    // sheet is in order.
    for (int row = 0; row < rowCount(); ++row) {
        if (goesBack(row))
            return true;
    }
    return false;
}

std::vector<LyricRow> TimingSheet::timedRows() const
{
    std::vector<LyricRow> rows;
    for (const TimingRow& row : rows_) {
        if (!row.time)
            continue;
        auto line = std::make_shared<LyricLine>();
        line->words = row.text;
        if (!row.wordTimesLost)
            line->starts = row.wordStarts;
        rows.push_back({*row.time, std::move(line)});
    }
    // The player shows them in time order, as it shows a file's.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const LyricRow& a, const LyricRow& b) { return a.time < b.time; });
    return rows;
}

QString TimingSheet::lyricsFile(const TimingHeader& header) const
{
    QString text;
    const auto headerLine = [&text](const char* name, const QString& value) {
        if (!value.trimmed().isEmpty())
            text += u'[' + QLatin1String(name) + u':' + oneLine(value) + QStringLiteral("]\n");
    };
    headerLine("ar", header.artist);
    headerLine("ti", header.title);
    headerLine("al", header.album);
    if (header.lengthMs > 0) {
        // To the nearest second: 204600 ms gives 205 and "03:25".
        const qint64 seconds = (header.lengthMs + 500) / 1000;
        headerLine("length", QStringLiteral("%1:%2")
                                 .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                                 .arg(seconds % 60, 2, 10, QLatin1Char('0')));
    }
    for (const TimingRow& row : rows_) {
        if (!row.time)
            continue;
        text += lyricsTimeTag(*row.time);
        qsizetype written = 0;
        if (!row.wordTimesLost) {
            for (const WordStart& start : row.wordStarts) {
                // Kept between what is already written and the end of the text, so that a start
                // out of order or past the end neither repeats words nor drops them.
                const qsizetype at = std::clamp<qsizetype>(start.at, written, row.text.size());
                // A start counts from its row's time, and its tag is the line's tag without
                // brackets. "Hello you" at 10000 ms with starts 0@0 and 500@6 gives
                // "[00:10.00]<00:10.00>Hello <00:10.50>you".
                text += row.text.mid(written, at - written) + u'<' +
                        lyricsTimeTag(*row.time + start.after).mid(1).chopped(1) + u'>';
                written = at;
            }
        }
        text += row.text.mid(written) + u'\n';
    }
    return text;
}

std::vector<int> TimingSheet::rowsLosingWordTimes() const
{
    std::vector<int> losing;
    for (int row = 0; row < rowCount(); ++row) {
        // An unstamped row is left out of the file altogether, so it is not listed.
        if (rows_[size_t(row)].wordTimesLost && rows_[size_t(row)].time)
            losing.push_back(row + 1);
    }
    return losing;
}

namespace
{
// What a draft's first line is, so that no other text reads as one.
const QLatin1String kDraftHead("orvel timing draft 1");
} // namespace

QString TimingSheet::draftText() const
{
    // A line a row: its time (or "-"), its word times ("after@at" each),
    // whether they were lost, then its words, which hold no line break.
    QString text = kDraftHead + QStringLiteral("\ncursor %1\n").arg(cursor_);
    for (const TimingRow& row : rows_) {
        QStringList starts;
        for (const WordStart& start : row.wordStarts)
            starts << QStringLiteral("%1@%2").arg(start.after).arg(start.at);
        // "Hello you" at 10000 ms gives the fields "10000", "0@0,500@6", "0" and "Hello you",
        // parted by tabs. The undo steps are not kept.
        text += (row.time ? QString::number(*row.time) : QStringLiteral("-")) + u'\t' +
                starts.join(u',') + u'\t' + (row.wordTimesLost ? u'1' : u'0') + u'\t' + row.text +
                u'\n';
    }
    return text;
}

std::optional<TimingSheet> TimingSheet::fromDraft(const QString& text)
{
    QStringList lines = text.split(u'\n');
    if (lines.size() < 2 || lines[0] != kDraftHead ||
        !lines[1].startsWith(QLatin1String("cursor ")))
        return std::nullopt;
    TimingSheet sheet;
    bool ok = true;
    const int cursor = lines[1].mid(7).toInt(&ok);
    if (!ok)
        return std::nullopt;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // The last line break leaves an empty string here. A row is never empty, since it has its
        // tabs even without time or words.
        if (lines[i].isEmpty())
            continue;
        const QStringList fields = lines[i].split(u'\t');
        if (fields.size() < 4)
            return std::nullopt;
        TimingRow row;
        if (fields[0] != QLatin1String("-")) {
            row.time = fields[0].toLongLong(&ok);
            if (!ok || *row.time < 0)
                return std::nullopt;
        }
        for (const QString& start : fields[1].split(u',', Qt::SkipEmptyParts)) {
            const qsizetype at = start.indexOf(u'@');
            bool afterOk = false;
            bool atOk = false;
            const qint64 after = start.left(at).toLongLong(&afterOk);
            const qsizetype index = start.mid(at + 1).toLongLong(&atOk);
            // One bad number refuses the whole draft, rather than taking up part of it.
            if (at < 0 || !afterOk || !atOk || index < 0)
                return std::nullopt;
            row.wordStarts.push_back({after, index});
        }
        row.wordTimesLost = fields[2] == QLatin1String("1");
        // The words come last and may hold tabs themselves, so all fields from the fourth on are
        // put back together.
        row.text = oneLine(fields.mid(3).join(u'\t'));
        sheet.rows_.push_back(std::move(row));
    }
    // Set once the rows are in: on an empty sheet any cursor would be clamped to 0.
    sheet.setCursor(cursor);
    return sheet;
}

void TimingSheet::takeUp(const TimingSheet& draft)
{
    // The draft's rows and cursor are taken, not its undo steps; this sheet keeps its own, with
    // what it held before as the latest.
    change();
    rows_ = draft.rows_;
    cursor_ = draft.cursor_;
}
