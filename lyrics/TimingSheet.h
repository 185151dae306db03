// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LyricsParser.h"

#include <QString>

#include <optional>
#include <vector>

// One row of lyrics being timed: its time once stamped, and its words (an
// empty row clears the line: a gap without singing).
struct TimingRow {
    std::optional<qint64> time; // ms into the track
    QString text;
    // Its words' times, from the line's time: they move with the line.
    std::vector<WordStart> wordStarts;
    // The words were edited, and their times no longer fit them: they are
    // not written.
    bool wordTimesLost = false;
    bool operator==(const TimingRow&) const = default;
};

// What a lyrics file says of its track in its header.
struct TimingHeader {
    QString artist;
    QString title;
    QString album;
    qint64 lengthMs = 0;
};

// Lyrics as the user times them by ear: rows stamped one after another
// while the song plays, edited, inserted, removed and joined, every change
// undoable; written out as a lyrics file.
class TimingSheet
{
public:
    TimingSheet() = default;
    // Plain lyrics, one row a line; runs of blank lines (between verses)
    // become one empty row, none at the ends.
    static TimingSheet fromPlainText(const QString& text);
    // Timed lyrics to retime: each row with its time and words.
    static TimingSheet fromRows(const std::vector<LyricRow>& rows);

    const std::vector<TimingRow>& rows() const { return rows_; }
    int rowCount() const { return int(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    // The row the next stamp goes to (rowCount() once every row is stamped).
    int cursor() const { return cursor_; }
    void setCursor(int row);

    // The cursor's row is given time ms, and the cursor moves to the next.
    void stamp(qint64 ms);
    // The cursor moves one row back; that row's time, to listen again from.
    std::optional<qint64> back();
    // A row's time moved by ms (never before 0); nothing for a row not stamped.
    void nudge(int row, qint64 ms);
    void setTime(int row, std::optional<qint64> ms);
    void setText(int row, const QString& text);
    // A new empty row at place at (0 to rowCount()).
    void insertRow(int at, const QString& text = QString());
    void removeRow(int row);
    // The row and the one after it become one: their words with a blank
    // between, the first one's time.
    void joinWithNext(int row);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    void undo();
    void redo();
    // Whether a change was made since the last markSaved (or the start).
    bool isModified() const { return modified_; }
    void markSaved() { modified_ = false; }
    // Whether any row was stamped.
    bool hasStamps() const;

    // A stamped row whose time is before an earlier stamped row's.
    bool goesBack(int row) const;
    bool hasRowsGoingBack() const;

    // The stamped rows as the player shows them.
    std::vector<LyricRow> timedRows() const;
    // A lyrics file: [ar:], [ti:], [al:] and [length:] from header, then a
    // [mm:ss.xx] line for each stamped row, in the sheet's order, with its
    // word times (<mm:ss.xx>) where it has them. Rows not stamped are left out.
    QString lyricsFile(const TimingHeader& header) const;
    // The rows (counted from 1) whose word times a save would not write,
    // their words having been edited.
    std::vector<int> rowsLosingWordTimes() const;

    // The sheet as it stands, to be taken up again later (a draft kept when
    // the player ends); none when the text is not such a draft.
    QString draftText() const;
    static std::optional<TimingSheet> fromDraft(const QString& text);
    // Takes up a draft: one step, undone as any change is.
    void takeUp(const TimingSheet& draft);

private:
    struct State {
        std::vector<TimingRow> rows;
        int cursor = 0;
    };
    // Keeps what the sheet was, for undo, before a change.
    void change();

    std::vector<TimingRow> rows_;
    int cursor_ = 0;
    std::vector<State> undo_;
    std::vector<State> redo_;
    bool modified_ = false;
};

// The [ar:], [ti:], [al:] and [length:] a lyrics file states.
TimingHeader headerOf(const QString& lyricsFile);

// "[mm:ss.xx]" of ms, to the nearest hundredth; minutes grow past two digits.
QString lyricsTimeTag(qint64 ms);
// The time a user types for a row: "m:ss", "mm:ss.x", "mm:ss.xx" or
// "mm:ss.xxx", with or without brackets; none when it is no such time.
std::optional<qint64> typedTime(const QString& text);
