#pragma once

#include "TitleOrder.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// An in-memory table of text fields kept in ascending order of one sorted
// field (the title order of the user's language, letter case significant), with a cursor and an
// after-scroll callback. Values are stored whole, never cut to a width.
class MemData
{
public:
    MemData(QStringList fieldNames, const QString& sortedField);

    class Field
    {
    public:
        QString AsString() const;
        void SetAsString(const QString& value);

    private:
        friend class MemData;
        Field(MemData& table, int column) : table_(table), column_(column) {}
        MemData& table_;
        int column_;
    };

    // Runs after every cursor move by the rules of First, Next, Prior, Locate and Append.
    std::function<void()> AfterScroll;

    void Open();
    void Close(); // drops every row
    bool Active() const { return active_; }

    // Starts a new, still empty row that Post puts in its sorted place.
    void Append();
    void Post();
    Field FieldByName(const QString& name);
    QString Value(const QString& name) const; // the cursor row's text, empty when none

    void First();
    void Next();
    void Prior();
    // Moves to a row whose field holds exactly key; false leaves the cursor.
    bool Locate(const QString& fieldName, const QString& key);

    int RecNo() const;       // 1-based place of the cursor row, 0 when empty
    int RecordCount() const; // 0 when closed

    // Bracket bulk loading; nothing visible depends on them.
    // While disabled, rows are put in order once, at the first read, instead
    // of at every Post.
    void DisableControls() { ++controlsDisabled_; }
    void EnableControls();

    // The row at a 0-based place in sort order, for lookups that need no cursor.
    QString ValueAt(int row, const QString& name) const;

private:
    struct Row {
        QStringList values;
        TitleKey key;
    };
    int Column(const QString& name) const;
    void RequireActive() const;
    void FireAfterScroll();
    void CommitPending();
    void EnsureSorted() const;
    QStringList& CursorValues();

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
    // A Next or Prior that stayed at an end makes the same move a no-op.
    bool atBof_ = false;
    bool atEof_ = false;
    int controlsDisabled_ = 0;
};
