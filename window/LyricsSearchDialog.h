// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lyrics/ChineseScript.h"
#include "lyrics/LyricsLookup.h"
#include "lyrics/LyricsParser.h"
#include "lyrics/OnlineLyrics.h"

#include <QDialog>

#include <memory>

class Player;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// "Search lyrics…": the records the lyrics server has for the names of the
// track playing, editable, sorted by how well they fit; a record's lyrics
// previewed at the line the track is at; and the user's choice, which the
// player shows at once and keeps for the track. Asks the server whether or
// not lookup is on (the user asked), without holding up the window; an
// answer for a track that no longer plays, or after the dialog closed, is
// dropped.
class LyricsSearchDialog : public QDialog
{
    Q_OBJECT
public:
    LyricsSearchDialog(Player* player, QWidget* parent = nullptr);
    ~LyricsSearchDialog() override;

    // The parts tests drive as a user does.
    QLineEdit* titleField;
    QLineEdit* artistField;
    QLineEdit* albumField;
    QPushButton* searchButton;
    QPushButton* cancelButton;
    QPushButton* otherScriptButton; // the names in the other script, searched
    QTreeWidget* results;
    QPlainTextEdit* preview;
    QPushButton* useButton;
    QPushButton* saveButton;
    QPushButton* noneButton;
    QLabel* status;
    QLabel* source;

    const std::vector<LyricsRecord>& records() const { return records_; }

public slots:
    void search();
    void searchInTheOtherScript();
    void cancel();
    void useSelected();
    void saveBeside();
    // Which row's record the lyrics in use come from, said in its last column.
    void markInUse();
    void chooseNone();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onListed(quint64 query, const std::vector<LyricsRecord>& records);
    void onFailed(quint64 query, const QString& reason);
    void showSelected();
    void followPosition(qint64 ms);
    void setBusy(bool busy);
    void showSource();
    const LyricsRecord* selected() const;
    // The dialog's track is still the one it was opened for.
    bool stillTheTrack() const;
    // A track that does not play: the choice goes to the cache alone.
    bool keepChoice(const LyricsRecord* record, QString* error);

    Player* player_;
    LyricsLookup lookup_;
    quint64 asked_ = 0;
    int durationSeconds_ = 0;
    QString trackPath_;    // the track the dialog searches for
    bool playing_ = false; // it plays (or is paused); else it is the one selected
    bool gone_ = false;    // another track started meanwhile
    LyricsQuery query_;    // what the track is, to the lyrics server and the cache
    std::vector<LyricsRecord> records_;
    std::vector<LyricRow> previewRows_; // the selected record's, timed
    int previewLine_ = -1;
    std::unique_ptr<ScriptConverter> converter_; // the preview's script
};
