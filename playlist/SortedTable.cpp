#include "playlist/SortedTable.h"

#include "base/AppError.h"

#include <algorithm>

namespace
{
// The plain "C" locale reads titles as English does.
QLocale UserLocale()
{
    const QLocale locale = QLocale::system();
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                           : locale;
}
} // namespace

MemData::MemData(QStringList fieldNames, const QString& sortedField)
    : fieldNames_(std::move(fieldNames)), sortedColumn_(-1), order_(UserLocale())
{
    sortedColumn_ = Column(sortedField);
}

int MemData::Column(const QString& name) const
{
    const int column = fieldNames_.indexOf(name);
    if (column < 0)
        throw AppError(QStringLiteral("Field '%1' not found").arg(name));
    return column;
}

void MemData::RequireActive() const
{
    if (!active_)
        throw AppError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void MemData::FireAfterScroll()
{
    if (AfterScroll)
        AfterScroll();
}

void MemData::Open()
{
    active_ = true;
}

void MemData::Close()
{
    rows_.clear();
    unsorted_ = false;
    cursor_ = -1;
    active_ = false;
    appending_ = false;
    atBof_ = atEof_ = false;
}

void MemData::Append()
{
    RequireActive();
    CommitPending();
    appending_ = true;
    pending_ = QStringList(fieldNames_.size(), QString());
    atBof_ = atEof_ = false;
    FireAfterScroll();
}

void MemData::Post()
{
    RequireActive();
    atBof_ = atEof_ = false;
    CommitPending();
}

void MemData::CommitPending()
{
    if (!appending_)
        return;
    appending_ = false;
    TitleKey key = order_.Key(pending_[sortedColumn_]);
    Row row{std::move(pending_), std::move(key)};
    if (controlsDisabled_ > 0) {
        rows_.push_back(std::move(row));
        cursor_ = int(rows_.size()) - 1;
        unsorted_ = true;
        return;
    }
    EnsureSorted();
    // After equal values, so rows with the same title keep the order they came in.
    const auto place =
        std::upper_bound(rows_.begin(), rows_.end(), row,
                         [](const Row& a, const Row& b) { return a.key.compare(b.key) < 0; });
    cursor_ = int(place - rows_.begin());
    rows_.insert(place, std::move(row));
}

QStringList& MemData::CursorValues()
{
    if (appending_)
        return pending_;
    if (cursor_ < 0)
        throw AppError(QStringLiteral("No current record"));
    return rows_[size_t(cursor_)].values;
}

QString MemData::Field::AsString() const
{
    return table_.Value(table_.fieldNames_[column_]);
}

void MemData::Field::SetAsString(const QString& value)
{
    table_.RequireActive();
    if (!table_.appending_ && column_ == table_.sortedColumn_)
        throw AppError(QStringLiteral("The sorted field can only be set on a new row"));
    table_.CursorValues()[column_] = value;
}

MemData::Field MemData::FieldByName(const QString& name)
{
    return Field(*this, Column(name));
}

QString MemData::Value(const QString& name) const
{
    const int column = Column(name);
    if (appending_)
        return pending_[column];
    if (cursor_ < 0)
        return QString();
    return rows_[size_t(cursor_)].values[column];
}

QString MemData::ValueAt(int row, const QString& name) const
{
    EnsureSorted();
    return rows_.at(size_t(row)).values[Column(name)];
}

void MemData::EnableControls()
{
    if (controlsDisabled_ > 0 && --controlsDisabled_ == 0)
        EnsureSorted();
}

void MemData::EnsureSorted() const
{
    if (!unsorted_)
        return;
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

void MemData::First()
{
    RequireActive();
    CommitPending();
    EnsureSorted();
    cursor_ = rows_.empty() ? -1 : 0;
    atBof_ = true;
    atEof_ = rows_.empty();
    FireAfterScroll();
}

void MemData::Next()
{
    RequireActive();
    CommitPending();
    EnsureSorted();
    if (atEof_)
        return;
    if (cursor_ + 1 < int(rows_.size())) {
        ++cursor_;
        atBof_ = false;
    } else {
        atEof_ = true;
        atBof_ = false;
    }
    FireAfterScroll();
}

void MemData::Prior()
{
    RequireActive();
    CommitPending();
    EnsureSorted();
    if (atBof_)
        return;
    if (cursor_ > 0) {
        --cursor_;
        atEof_ = false;
    } else {
        atBof_ = true;
        atEof_ = false;
    }
    FireAfterScroll();
}

bool MemData::Locate(const QString& fieldName, const QString& key)
{
    if (!active_ || rows_.empty())
        return false;
    EnsureSorted();
    const int column = Column(fieldName);
    int found = -1;
    if (column == sortedColumn_) {
        const TitleKey wanted = order_.Key(key);
        auto first =
            std::lower_bound(rows_.begin(), rows_.end(), wanted,
                             [](const Row& a, const TitleKey& k) { return a.key.compare(k) < 0; });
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
    if (found < 0)
        return false;
    CommitPending();
    atBof_ = atEof_ = false;
    if (found != cursor_) {
        cursor_ = found;
        FireAfterScroll();
    }
    return true;
}

int MemData::RecNo() const
{
    EnsureSorted();
    if (appending_)
        return int(rows_.size()) + 1;
    return cursor_ + 1;
}

int MemData::RecordCount() const
{
    return int(rows_.size());
}
