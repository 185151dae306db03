// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/SortedTable.h"

#include "base/AppError.h"

#include <algorithm>

namespace
{
// The plain "C" locale reads titles as English does.
QLocale userLocale()
{
    const QLocale locale = QLocale::system();
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                           : locale;
}
} // namespace

// Builds the collation order once from the system locale. A sorted field missing from the field
// names makes columnOf throw out of the constructor.
SortedTable::SortedTable(QStringList fieldNames, const QString& sortedField)
    : fieldNames_(std::move(fieldNames)), sortedColumn_(-1), order_(userLocale())
{
    sortedColumn_ = columnOf(sortedField);
}

int SortedTable::columnOf(const QString& name) const
{
    const int column = fieldNames_.indexOf(name);
    if (column < 0)
        throw AppError(QStringLiteral("Field '%1' not found").arg(name));
    return column;
}

void SortedTable::requireActive() const
{
    if (!active_)
        throw AppError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void SortedTable::fireScroll()
{
    if (onScroll)
        onScroll();
}

void SortedTable::open()
{
    active_ = true;
}

// A row still being appended is dropped, not posted. The hold count is left alone, so a hold spans
// close and open.
void SortedTable::close()
{
    rows_.clear();
    unsorted_ = false;
    cursor_ = -1;
    active_ = false;
    appending_ = false;
    atBof_ = atEof_ = false;
}

void SortedTable::append()
{
    requireActive();
    // A row begun earlier and not yet posted is put in place first, so a second append does not
    // lose it.
    commitPending();
    appending_ = true;
    // One empty string per field, so every column index is valid before anything is set.
    pending_ = QStringList(fieldNames_.size(), QString());
    atBof_ = atEof_ = false;
    fireScroll();
}

// Moves the cursor to the new row without calling onScroll; with no row pending it only clears the
// end marks.
void SortedTable::post()
{
    requireActive();
    atBof_ = atEof_ = false;
    commitPending();
}

void SortedTable::commitPending()
{
    if (!appending_)
        return;
    appending_ = false;
    // The key must be made before pending_ is moved from on the next line.
    TitleKey key = order_.key(pending_[sortedColumn_]);
    Row row{std::move(pending_), std::move(key)};
    if (controlsDisabled_ > 0) {
        rows_.push_back(std::move(row));
        cursor_ = int(rows_.size()) - 1;
        unsorted_ = true;
        return;
    }
    ensureSorted();
    // After equal values, so rows with the same title keep the order they came in.
    const auto place =
        std::upper_bound(rows_.begin(), rows_.end(), row,
                         [](const Row& a, const Row& b) { return a.key.compare(b.key) < 0; });
    // Taken before the insert, which invalidates the iterator. With titles A, B, B, C a new B gets
    // index 3, and the cursor lands on it.
    cursor_ = int(place - rows_.begin());
    rows_.insert(place, std::move(row));
}

QStringList& SortedTable::cursorValues()
{
    if (appending_)
        return pending_;
    if (cursor_ < 0)
        throw AppError(QStringLiteral("No current record"));
    return rows_[size_t(cursor_)].values;
}

QString SortedTable::Field::asString() const
{
    return table_.value(table_.fieldNames_[column_]);
}

void SortedTable::Field::setAsString(const QString& value)
{
    table_.requireActive();
    // A stored row's key is made once, when it is committed. Changing its title afterwards would
    // leave the key stale and the row out of order for the binary searches.
    if (!table_.appending_ && column_ == table_.sortedColumn_)
        throw AppError(QStringLiteral("The sorted field can only be set on a new row"));
    table_.cursorValues()[column_] = value;
}

// The Field holds the table and a column, not a row, so it follows the cursor and must not outlive
// the table.
SortedTable::Field SortedTable::field(const QString& name)
{
    return Field(*this, columnOf(name));
}

QString SortedTable::value(const QString& name) const
{
    const int column = columnOf(name);
    if (appending_)
        return pending_[column];
    if (cursor_ < 0)
        return QString();
    return rows_[size_t(cursor_)].values[column];
}

// A pending row is not reachable here; a row out of range, negative included, throws from at().
QString SortedTable::valueAt(int row, const QString& name) const
{
    ensureSorted();
    return rows_.at(size_t(row)).values[columnOf(name)];
}

void SortedTable::releaseScrollNotices()
{
    // Holds nest: after two, only the second release sorts. A release without a hold does nothing.
    if (controlsDisabled_ > 0 && --controlsDisabled_ == 0)
        ensureSorted();
}

void SortedTable::ensureSorted() const
{
    if (!unsorted_)
        return;
    // Sorts indices instead of rows, so the cursor can follow its row: for C, A, B with the cursor
    // on 2 (B), order becomes 1, 2, 0 and the cursor 1.
    std::vector<size_t> order(rows_.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Stable, so equal values keep the order they were posted in.
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return rows_[a].key.compare(rows_[b].key) < 0; });
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    int cursor = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (int(order[i]) == cursor_)
            cursor = int(i);
        sorted.push_back(std::move(rows_[order[i]]));
    }
    rows_.swap(sorted);
    cursor_ = cursor;
    unsorted_ = false;
}

void SortedTable::first()
{
    requireActive();
    commitPending();
    ensureSorted();
    cursor_ = rows_.empty() ? -1 : 0;
    // Set at once, so a previous right after first neither moves nor notifies.
    atBof_ = true;
    atEof_ = rows_.empty();
    fireScroll();
}

void SortedTable::next()
{
    requireActive();
    commitPending();
    ensureSorted();
    if (atEof_)
        return;
    if (cursor_ + 1 < int(rows_.size())) {
        ++cursor_;
        atBof_ = false;
    } else {
        // The cursor stays on the last row. With two rows, the second next after first sets this
        // mark and still notifies; a third returns early.
        atEof_ = true;
        atBof_ = false;
    }
    fireScroll();
}

void SortedTable::previous()
{
    requireActive();
    commitPending();
    ensureSorted();
    if (atBof_)
        return;
    if (cursor_ > 0) {
        --cursor_;
        atEof_ = false;
    } else {
        atBof_ = true;
        atEof_ = false;
    }
    fireScroll();
}

bool SortedTable::locate(const QString& fieldName, const QString& key)
{
    if (!active_ || rows_.empty())
        return false;
    ensureSorted();
    const int column = columnOf(fieldName);
    int found = -1;
    if (column == sortedColumn_) {
        const TitleKey wanted = order_.key(key);
        auto first =
            std::lower_bound(rows_.begin(), rows_.end(), wanted,
                             [](const Row& a, const TitleKey& k) { return a.key.compare(k) < 0; });
        // Different texts can share a key under some collations, so the text itself decides among
        // the equal ones.
        for (auto it = first; it != rows_.end() && it->key.compare(wanted) == 0; ++it) {
            if (it->values[column] == key) {
                found = int(it - rows_.begin());
                break;
            }
        }
    } else {
        for (size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i].values[column] == key) {
                found = int(i);
                break;
            }
        }
    }
    // Returning before commitPending leaves a pending row pending when nothing matches.
    if (found < 0)
        return false;
    commitPending();
    atBof_ = atEof_ = false;
    if (found != cursor_) {
        cursor_ = found;
        fireScroll();
    }
    return true;
}

int SortedTable::cursorRow() const
{
    ensureSorted();
    // A pending row has no sorted place yet and counts as last: with 3 stored rows this gives 4,
    // while rowCount stays 3.
    if (appending_)
        return int(rows_.size()) + 1;
    return cursor_ + 1;
}

int SortedTable::rowCount() const
{
    return int(rows_.size());
}
