// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lyrics/TimingSheet.h"
#include "lyrics/TrackLyrics.h"

#include <QDialog>
#include <QPointer>

class Player;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

// Lyrics timed by ear for one track: each row stamped with the position
// heard at the moment its key was pressed, while the track plays; edited,
// checked on the window's lyric line as timed so far, and saved beside the
// track. Keys, with the focus on the rows: Enter stamps the row and goes
// to the next, Backspace goes back one row and plays from 2 s before it,
// [ and ] move a row's time 0.1 s sooner or later, Space plays or pauses,
// Left and Right seek 5 s; Insert, Delete, Ctrl+J insert, remove and join
// rows, F2 edits one (its time after Shift+Tab); Ctrl+Z and Ctrl+Shift+Z undo and redo, Ctrl+S
// saves.
class TimingEditor : public QDialog
{
    Q_OBJECT
public:
    // For the track that plays (or, stopped, the one play would start).
    TimingEditor(Player& player, QWidget* parent = nullptr);
    ~TimingEditor() override;

    const TimingSheet& sheet() const { return sheet_; }
    QTableWidget* rows() const { return table_; }
    QPlainTextEdit* pasteField() const { return paste_; }
    QString status() const;
    // The position a key pressed at timestamp (the event's, in ms of the
    // machine's steady clock, as X and Wayland give it) was heard at; the
    // player's position now when the timestamp says nothing usable.
    qint64 positionAtKey(quint64 timestamp) const;

    void stamp(qint64 ms);
    void back();
    void nudge(qint64 ms);
    void playFromStart();
    // False when the user kept the file there, or it failed (said in the status).
    bool save();
    void restoreReplaced(TrackLyrics::KeptCopy which);
    // The player ends (a logout, a signal): lines stamped and not saved are
    // kept as a draft, taken up when the editor opens next on the track,
    // and the editor closes without asking anything.
    void keepDraftAndClose();

signals:
    // Timed lyrics were saved: their file's text, for a publish.
    void saved(const QString& lyricsFile);
    void publishAsked(const QString& lyricsFile);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void takePasted();
    void refresh();
    void showDraft();
    void onItemChanged(int row, int column);
    bool isTheTrackPlaying() const;
    void setStatus(const QString& text);
    TimingHeader header() const;

    Player& player_;
    QPointer<Player> alive_;
    QString trackKey_;
    TrackLyrics::TimedTarget target_;
    QString title_;
    TimingSheet sheet_;
    QString lastSaved_;
    bool refreshing_ = false;
    bool saving_ = false; // the lyrics shown change to the saved file meanwhile
    bool ending_ = false; // the player ends: nothing is asked
    QStackedWidget* pages_ = nullptr;
    QPlainTextEdit* paste_ = nullptr;
    QTableWidget* table_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* undoButton_ = nullptr;
    QPushButton* redoButton_ = nullptr;
    QPushButton* restoreButton_ = nullptr;
    QPushButton* restoreFirstButton_ = nullptr;
    QPushButton* publishButton_ = nullptr;
};
