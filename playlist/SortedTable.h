// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TitleOrder.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// An in-memory table of text fields kept in ascending order of one sorted
// field (the title order of the user's language, letter case significant), with a cursor and an
// after-scroll callback. Values are stored whole, never cut to a width.
class SortedTable
{
public:
    SortedTable(QStringList fieldNames, const QString& sortedField);

    class Field
    {
    public:
        QString asString() const;
        void setAsString(const QString& value);

    private:
        friend class SortedTable;
        Field(SortedTable& table, int column) : table_(table), column_(column) {}
        SortedTable& table_;
        int column_;
    };

    // Runs after every cursor move by the rules of First, Next, previous, Locate and Append.
    std::function<void()> onScroll;

    void open();
    void close(); // drops every row
    bool active() const { return active_; }

    // Starts a new, still empty row that Post puts in its sorted place.
    void append();
    void post();
    Field field(const QString& name);
    QString value(const QString& name) const; // the cursor row's text, empty when none

    void first();
    void next();
    void previous();
    // Moves to a row whose field holds exactly key; false leaves the cursor.
    bool locate(const QString& fieldName, const QString& key);

    int cursorRow() const; // 1-based place of the cursor row, 0 when empty
    int rowCount() const;  // 0 when closed

    // Bracket bulk loading; nothing visible depends on them.
    // While disabled, rows are put in order once, at the first read, instead
    // of at every Post.
    void holdScrollNotices() { ++controlsDisabled_; }
    void releaseScrollNotices();

    // The row at a 0-based place in sort order, for lookups that need no cursor.
    QString valueAt(int row, const QString& name) const;

private:
    struct Row {
        QStringList values;
        TitleKey key;
    };
    int columnOf(const QString& name) const;
    void requireActive() const;
    void fireScroll();
    void commitPending();
    void ensureSorted() const;
    QStringList& cursorValues();

    QStringList fieldNames_;
    int sortedColumn_;
    TitleOrder order_;
    // Rows posted during a bulk load wait at the end until something reads them.
    mutable std::vector<Row> rows_;
    mutable bool unsorted_ = false;
    mutable int cursor_ = -1;
    bool active_ = false;
    bool appending_ = false;
    QStringList pending_;
    // A Next or previous that stayed at an end makes the same move a no-op.
    bool atBof_ = false;
    bool atEof_ = false;
    int controlsDisabled_ = 0;
};
