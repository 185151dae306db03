// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimingEditor.h"

#include "base/LocalPath.h"
#include "base/PathText.h"
#include "playback/Player.h"

#include <QApplication>
#include <QBrush>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstdio>

#include <ctime>

namespace
{
// Stamps lyric lines with times while their track plays, and saves them as a lyrics file. The
// sheet holds the lines and their undo history; edits go to it first, and refresh() then lays the
// table out anew from it. Keys pressed on the table reach eventFilter, which sets the sheet's
// cursor to the selected row before it stamps. Unsaved stamps are also shown by the player as a
// draft, which done() and the destructor end.
constexpr qint64 kNudgeMs = 100;
constexpr qint64 kSeekMs = 5000;
// Back one row: heard again from a little before it.
constexpr qint64 kReplayLeadMs = 2000;
// A key event's timestamp further back than this is not a time to trust.
constexpr quint64 kLongestKeyLagMs = 2000;

// Milliseconds of the monotonic clock, the one that key timestamps are compared with; setting the
// system's time does not make it jump.
quint64 steadyClockMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return quint64(now.tv_sec) * 1000 + quint64(now.tv_nsec) / 1000000;
}

QString timeText(const std::optional<qint64>& ms)
{
    // Cuts off the tag's first and last characters, so [01:23.45] is shown as 01:23.45. A line
    // without a time gets an empty cell.
    return ms ? lyricsTimeTag(*ms).mid(1).chopped(1) : QString();
}
} // namespace

// The order matters. The track is started before its key and its lyrics are read, and the draft is
// taken up only once the status label exists, since setStatus writes to it. The changed signal is
// connected last, so nothing done while building comes back through it.
TimingEditor::TimingEditor(Player& player, QWidget* parent)
    : QDialog(parent), player_(player), alive_(&player)
{
    // The editor deletes itself once closed, so it must be made with new and its pointer not used
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    if (player_.state() == PlayState::Stopped && player_.trackToPlayId() != kNoTrackId) {
        // Its lyrics are loaded as it starts; it waits at its beginning for
        // the user's Space.
        player_.play();
        // pause() also resumes, so it is called only when play() has really started the track.
        if (player_.isPlaying())
            player_.pause();
    }
    // Key and target are taken once. When the player goes on to another track, isTheTrackPlaying
    // turns false, while saves, backups and the stored draft still belong to this one.
    trackKey_ = player_.currentTrack().key;
    TrackLyrics& lyrics = player_.lyrics();
    target_ = lyrics.timedTarget();
    title_ = player_.currentTitle();
    setWindowTitle(tr("Time the lyrics: %1").arg(title_));

    if (!lyrics.writtenTimeline().isEmpty())
        sheet_ = TimingSheet::fromRows(lyrics.writtenTimeline().rows());
    else
        sheet_ = TimingSheet::fromPlainText(lyrics.plainTextAtHand());
    // Lines stamped when the player last ended, before they were saved.
    const std::optional<TimingSheet> draft =
        TimingSheet::fromDraft(lyrics.cache().timingDraft(target_.query));

    auto* keys =
        new QLabel(tr("Enter: stamp the line as it begins and go to the next. "
                      "Backspace: back one line, played from 2 s before it. "
                      "[ and ]: the line 0.1 s sooner or later. Space: play or pause. "
                      "Left, Right: 5 s back or on. F2: edit a line; Shift+Tab, then F2: type "
                      "its time."),
                   this);
    keys->setWordWrap(true);

    pages_ = new QStackedWidget(this);
    auto* pastePage = new QWidget(pages_);
    auto* pasteLayout = new QVBoxLayout(pastePage);
    pasteLayout->setContentsMargins(0, 0, 0, 0);
    pasteLayout->addWidget(new QLabel(
        tr("This song has no lyrics to time. Paste them here, a line each:"), pastePage));
    paste_ = new QPlainTextEdit(pastePage);
    // Tab moves on to the button instead of being typed into the text.
    paste_->setTabChangesFocus(true);
    pasteLayout->addWidget(paste_, 1);
    auto* useText = new QPushButton(tr("Time these lyrics"), pastePage);
    pasteLayout->addWidget(useText, 0, Qt::AlignRight);
    connect(useText, &QPushButton::clicked, this, &TimingEditor::takePasted);

    table_ = new QTableWidget(0, 2, pages_);
    table_->setHorizontalHeaderLabels({tr("Time"), tr("Line")});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->setVisible(false);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    // The filter sees the stamping keys before the table does, which has uses of its own for
    // several of them, such as the arrows.
    table_->installEventFilter(this);
    connect(table_, &QTableWidget::cellChanged, this, &TimingEditor::onItemChanged);
    pages_->addWidget(pastePage);
    pages_->addWidget(table_);

    // action may be null: such a button is connected to a lambda by the code that asked for it.
    const auto button = [this](const QString& text, void (TimingEditor::*action)()) {
        auto* made = new QPushButton(text, this);
        // Push buttons in a dialog are auto-default, and Enter, the stamping key, could otherwise
        // press one.
        made->setAutoDefault(false);
        // A click does not take the focus, so the table's keys go on working after it.
        made->setFocusPolicy(Qt::TabFocus);
        if (action)
            connect(made, &QPushButton::clicked, this, action);
        return made;
    };
    auto* playButton = button(tr("Play from the start"), &TimingEditor::playFromStart);
    auto* insertButton = button(tr("Insert line"), nullptr);
    connect(insertButton, &QPushButton::clicked, this, [this] {
        // currentRow() is -1 when no row is selected, as in an empty table; qMax turns that into
        // row 0.
        sheet_.insertRow(qMax(0, table_->currentRow()));
        refresh();
    });
    auto* removeButton = button(tr("Remove line"), nullptr);
    connect(removeButton, &QPushButton::clicked, this, [this] {
        sheet_.removeRow(table_->currentRow());
        refresh();
    });
    auto* joinButton = button(tr("Join with the next"), nullptr);
    connect(joinButton, &QPushButton::clicked, this, [this] {
        sheet_.joinWithNext(table_->currentRow());
        refresh();
    });
    undoButton_ = button(tr("Undo"), nullptr);
    connect(undoButton_, &QPushButton::clicked, this, [this] {
        sheet_.undo();
        refresh();
    });
    redoButton_ = button(tr("Redo"), nullptr);
    connect(redoButton_, &QPushButton::clicked, this, [this] {
        sheet_.redo();
        refresh();
    });
    auto* saveButton = button(tr("Save beside the track"), nullptr);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    restoreButton_ = button(tr("Restore the replaced file"), nullptr);
    connect(restoreButton_, &QPushButton::clicked, this,
            [this] { restoreReplaced(TrackLyrics::KeptCopy::Last); });
    restoreFirstButton_ = button(tr("Restore the file as it first was"), nullptr);
    restoreFirstButton_->setObjectName(QStringLiteral("restoreFirst"));
    connect(restoreFirstButton_, &QPushButton::clicked, this,
            [this] { restoreReplaced(TrackLyrics::KeptCopy::First); });
    publishButton_ = button(tr("Publish to LRCLIB…"), nullptr);
    publishButton_->setObjectName(QStringLiteral("publish"));
    // Hands over the text as last saved, not the sheet. refresh() enables the button only while
    // the two agree.
    connect(publishButton_, &QPushButton::clicked, this, [this] { emit publishAsked(lastSaved_); });
    auto* closeButton = button(tr("Close"), nullptr);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    status_ = new QLabel(this);
    status_->setWordWrap(true);
    auto* edits = new QHBoxLayout;
    for (QPushButton* each :
         {playButton, insertButton, removeButton, joinButton, undoButton_, redoButton_})
        edits->addWidget(each);
    edits->addStretch(1);
    auto* files = new QHBoxLayout;
    for (QPushButton* each : {saveButton, restoreButton_, restoreFirstButton_, publishButton_})
        files->addWidget(each);
    files->addStretch(1);
    files->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(keys);
    layout->addWidget(pages_, 1);
    layout->addLayout(edits);
    layout->addWidget(status_);
    layout->addLayout(files);

    const auto shortcut = [this](const QKeySequence& keys, auto action) {
        auto* made = new QShortcut(keys, this);
        connect(made, &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence::Undo, [this] {
        sheet_.undo();
        refresh();
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] {
        sheet_.redo();
        refresh();
    });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Y), [this] {
        sheet_.redo();
        refresh();
    });
    shortcut(QKeySequence::Save, [this] { save(); });

    resize(560, 460);
    if (draft && !draft->isEmpty()) {
        // Taken up on top of the sheet built above instead of being assigned over it, so that Undo
        // can set the draft aside.
        sheet_.takeUp(*draft);
        setStatus(tr("The lines stamped before Orvel last ended are back, not yet saved (Undo "
                     "sets them aside)"));
    }
    // Page 0 is for pasting, page 1 is the table; the focus below follows the same choice.
    pages_->setCurrentIndex(sheet_.isEmpty() ? 0 : 1);
    refresh();
    // The keys work from where the focus lands as the editor opens.
    if (sheet_.isEmpty())
        paste_->setFocus();
    else
        table_->setFocus();
    // saving_ keeps the editor's own save from bringing the draft back halfway, and isDraftShown()
    // keeps a change that arrives while the draft is already on show from setting it again.
    connect(&player_.lyrics(), &TrackLyrics::changed, this, [this] {
        // A lyrics file saved elsewhere, or a track that changed under the editor.
        if (!saving_ && !player_.lyrics().isDraftShown())
            showDraft();
    });
}

TimingEditor::~TimingEditor()
{
    // The window that owns the editor may have ended the player already.
    if (!alive_)
        return;
    // Reached also when the editor is deleted without done(), for example by its parent. After a
    // normal close both calls are made a second time, so they have to bear repeating.
    // Disconnecting comes first, so that a change signalled by endDraft() cannot show the draft
    // again.
    disconnect(&player_.lyrics(), nullptr, this, nullptr);
    player_.lyrics().endDraft();
}

QString TimingEditor::status() const
{
    return status_->text();
}

void TimingEditor::setStatus(const QString& text)
{
    status_->setText(text);
}

bool TimingEditor::isTheTrackPlaying() const
{
    // A stopped player can still have this track as its current one, so the key alone is not
    // enough. Paused counts as playing here, which lets lines be stamped and the position moved
    // during a pause.
    return player_.state() != PlayState::Stopped && player_.currentTrack().key == trackKey_;
}

TimingHeader TimingEditor::header() const
{
    const LyricsQuery& names = target_.query;
    // The player's own length is the finer one. Without it the whole seconds of the query serve:
    // 215 s become 215000 ms.
    return {names.artist, names.title, names.album,
            isTheTrackPlaying() ? player_.length() : qint64(names.durationSeconds) * 1000};
}

// Takes the delay between the key press and its handling off the player's position: a key pressed
// at 500000 and handled at 500120, with the player at 61000, gives 60880. The mask makes the
// difference hold when the 32-bit timestamp wraps: 0xFFFFFFF0 seen at 0x100000010 is a lag of 32
// ms.
qint64 TimingEditor::positionAtKey(quint64 timestamp) const
{
    const qint64 now = player_.position();
    // Timestamps are the steady clock's milliseconds, cut to 32 bits by X.
    const quint64 lag = (steadyClockMs() - timestamp) & 0xFFFFFFFFu;
    // The position is used as it is when the event has no timestamp, when the lag is too long to
    // believe, or when the player is not playing and so has not moved on since the press. A
    // timestamp ahead of the clock wraps to a huge lag and falls under the second case.
    if (timestamp == 0 || lag > kLongestKeyLagMs || player_.state() != PlayState::Playing)
        return now;
    return qMax<qint64>(0, now - qint64(lag));
}

void TimingEditor::takePasted()
{
    sheet_ = TimingSheet::fromPlainText(paste_->toPlainText());
    // With no line to time, the paste page stays in front with its text untouched.
    if (sheet_.isEmpty())
        return;
    pages_->setCurrentIndex(1);
    refresh();
    table_->setFocus();
}

void TimingEditor::refresh()
{
    // Filling the table emits cellChanged. Without this flag onItemChanged would take each new
    // cell for a typed edit, write it to the sheet and queue yet another refresh.
    refreshing_ = true;
    table_->setRowCount(sheet_.rowCount());
    for (int row = 0; row < sheet_.rowCount(); ++row) {
        const TimingRow& line = sheet_.rows()[size_t(row)];
        auto* time = new QTableWidgetItem(timeText(line.time));
        auto* words = new QTableWidgetItem(line.text);
        if (sheet_.goesBack(row)) {
            const QString why = tr("Its time is before the line above it");
            time->setBackground(QBrush(QColor(0xFF, 0xC8, 0xC8)));
            time->setToolTip(why);
            words->setToolTip(why);
        }
        // The table owns its items and deletes those it replaces, so a pointer to a cell must not
        // be kept across a refresh.
        table_->setItem(row, 0, time);
        table_->setItem(row, 1, words);
    }
    // The cursor can stand one past the last line: with 12 lines, 12 is brought back to 11. An
    // empty sheet gives -1, and no cell is selected.
    const int cursor = qMin(sheet_.cursor(), sheet_.rowCount() - 1);
    if (cursor >= 0)
        table_->setCurrentCell(cursor, 1);
    refreshing_ = false;
    undoButton_->setEnabled(sheet_.canUndo());
    redoButton_->setEnabled(sheet_.canRedo());
    restoreButton_->setEnabled(player_.lyrics().hasBackup(target_));
    restoreFirstButton_->setVisible(
        player_.lyrics().hasBackup(target_, TrackLyrics::KeptCopy::First));
    // Only text saved in this editor and unchanged since can be published.
    publishButton_->setEnabled(!lastSaved_.isEmpty() && !sheet_.isModified());
    showDraft();
}

void TimingEditor::showDraft()
{
    // Once saved, the saved file shows; the next change shows the sheet again.
    if (isTheTrackPlaying() && sheet_.hasStamps() && sheet_.isModified())
        player_.lyrics().showDraft(sheet_.timedRows());
}

void TimingEditor::onItemChanged(int row, int column)
{
    if (refreshing_)
        return;
    const QString text = table_->item(row, column)->text();
    if (column == 1) {
        sheet_.setText(row, text);
    } else if (text.trimmed().isEmpty()) {
        // Emptying the time cell takes the line's stamp away.
        sheet_.setTime(row, std::nullopt);
    } else if (const std::optional<qint64> ms = typedTime(text)) {
        sheet_.setTime(row, ms);
    } else {
        // The sheet is left alone, so the refresh queued below puts the earlier time back in the
        // cell.
        setStatus(tr("\"%1\" is no time: write it as minutes:seconds, such as 01:23.45")
                      .arg(text.left(40)));
    }
    // Called from inside the item's own edit: laid out anew once it ends.
    QMetaObject::invokeMethod(this, &TimingEditor::refresh, Qt::QueuedConnection);
}

void TimingEditor::stamp(qint64 ms)
{
    if (!isTheTrackPlaying()) {
        setStatus(tr("Play \"%1\" to stamp its lines (Space)").arg(title_));
        return;
    }
    if (sheet_.cursor() >= sheet_.rowCount()) {
        setStatus(tr("Every line is stamped"));
        return;
    }
    // refresh() then selects the row the sheet's cursor has come to, and that is the row the next
    // Enter stamps.
    sheet_.stamp(ms);
    refresh();
}

void TimingEditor::back()
{
    // The selection leads: the user may have moved it by mouse or arrows since the sheet's cursor
    // was last set.
    sheet_.setCursor(qMax(0, table_->currentRow()));
    const std::optional<qint64> time = sheet_.back();
    refresh();
    if (!time || !isTheTrackPlaying())
        return;
    // A line at 65000 is heard again from 63000; one at 1500 from the very start.
    player_.seekTo(qMax<qint64>(0, *time - kReplayLeadMs));
    if (player_.state() == PlayState::Paused)
        player_.pause(); // resumes
}

void TimingEditor::nudge(qint64 ms)
{
    sheet_.nudge(table_->currentRow(), ms);
    refresh();
}

void TimingEditor::playFromStart()
{
    if (!isTheTrackPlaying()) {
        // The track is looked up by its key, as the player may be on another one by now. The draft
        // is then put on show for it again.
        player_.playTrack(player_.queue().idOfKey(trackKey_));
        showDraft();
        return;
    }
    player_.seekTo(0);
    // A paused track passes the check above, so it has to be resumed here; pause() works both
    // ways.
    if (player_.state() == PlayState::Paused)
        player_.pause();
}

// Returning true ends the key here, so that neither the table nor the dialog acts on it as well.
// Keys not used for timing go on to the base class.
bool TimingEditor::eventFilter(QObject* watched, QEvent* event)
{
    // A row being edited keeps its keys.
    if (watched != table_ || event->type() != QEvent::KeyPress ||
        QApplication::focusWidget() != table_)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Keys on the number pad carry KeypadModifier. Left in, it would make Enter there fail the
    // test for no modifiers below.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier && key->key() == Qt::Key_J) {
        sheet_.joinWithNext(table_->currentRow());
        refresh();
        return true;
    }
    if (modifiers != Qt::NoModifier)
        return QDialog::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The moment the key went down, not the moment it is handled.
        sheet_.setCursor(qMax(0, table_->currentRow()));
        stamp(positionAtKey(key->timestamp()));
        return true;
    case Qt::Key_Backspace:
        back();
        return true;
    case Qt::Key_BracketLeft:
        nudge(-kNudgeMs);
        return true;
    case Qt::Key_BracketRight:
        nudge(kNudgeMs);
        return true;
    case Qt::Key_Space:
        if (isTheTrackPlaying())
            player_.pause();
        else
            playFromStart();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The target is held inside the track: on one of 200000 ms, Right at 198000 goes to
        // 199999, not to 203000. The inner qMax keeps the upper bound from falling below 0 when
        // the length is 0.
        if (isTheTrackPlaying())
            player_.seekTo(qBound<qint64>(
                0, player_.position() + (key->key() == Qt::Key_Left ? -kSeekMs : kSeekMs),
                qMax<qint64>(0, player_.length() - 1)));
        return true;
    case Qt::Key_Insert:
        sheet_.insertRow(qMax(0, table_->currentRow()));
        refresh();
        return true;
    case Qt::Key_Delete:
        sheet_.removeRow(table_->currentRow());
        refresh();
        return true;
    default:
        return QDialog::eventFilter(watched, event);
    }
}

// Asks up to three questions before writing, each with the answer that writes nothing as its
// default. False means that nothing was saved, by the user's choice or by a failure, and done()
// then keeps the editor open.
bool TimingEditor::save()
{
    if (!sheet_.hasStamps()) {
        setStatus(tr("No line is stamped yet"));
        return false;
    }
    if (sheet_.hasRowsGoingBack() &&
        QMessageBox::warning(this, windowTitle(),
                             tr("Some lines' times go back before the line above them. Lyrics "
                                "files may hold them so, but players show them in time order. "
                                "Save them as they are?"),
                             QMessageBox::Save | QMessageBox::Cancel,
                             QMessageBox::Cancel) != QMessageBox::Save)
        return false;
    // Asked before the file is made, because the word times of these lines are left out of it.
    if (const std::vector<int> losing = sheet_.rowsLosingWordTimes(); !losing.empty()) {
        QStringList rows;
        for (const int row : losing)
            rows << QString::number(row);
        if (QMessageBox::warning(this, windowTitle(),
                                 tr("The words of lines %1 were edited: their word times no "
                                    "longer fit them, and are not saved. Save the lines without "
                                    "them?")
                                     .arg(rows.join(QStringLiteral(", "))),
                                 QMessageBox::Save | QMessageBox::Cancel,
                                 QMessageBox::Cancel) != QMessageBox::Save)
            return false;
    }
    bool replace = false;
    if (pathExists(target_.besidePath)) {
        replace = QMessageBox::question(
                      this, windowTitle(),
                      tr("\"%1\" already exists. Replace it? A copy of it is kept, and can be "
                         "restored.")
                          .arg(fileNamePart(target_.besidePath)),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
        if (!replace)
            return false;
    }
    const QString text = sheet_.lyricsFile(header());
    QString error;
    // Saving may signal changed while the sheet still counts as modified; the flag keeps the
    // connected lambda from showing the draft at that moment.
    saving_ = true;
    const TrackLyrics::TimedSave where = player_.lyrics().saveTimed(target_, text, replace, &error);
    saving_ = false;
    switch (where) {
    case TrackLyrics::TimedSave::Beside:
        setStatus(tr("Saved as \"%1\"").arg(readablePath(target_.besidePath)));
        break;
    // Lyrics kept in the cache count as saved: the sheet is marked and true is returned, as for a
    // file beside the track.
    case TrackLyrics::TimedSave::InCache:
        setStatus(tr("\"%1\" cannot be written (%2): the lyrics were kept in Orvel's cache, and "
                     "play from there")
                      .arg(readablePath(target_.besidePath), error));
        break;
    // The sheet stays modified and lastSaved_ keeps its text, so closing asks about the stamps
    // again.
    case TrackLyrics::TimedSave::Failed:
        setStatus(error);
        return false;
    }
    // Both are set before refresh(), which reads them to enable publishing and to decide whether a
    // draft is still to be shown.
    sheet_.markSaved();
    lastSaved_ = text;
    refresh();
    emit saved(text);
    return true;
}

// Only the file is put back; the sheet keeps its lines and its undo history. The refresh brings
// the restore buttons up to date whether it worked or not.
void TimingEditor::restoreReplaced(TrackLyrics::KeptCopy which)
{
    QString error;
    if (player_.lyrics().restoreBackup(target_, &error, which))
        setStatus(tr("\"%1\" is back as it was").arg(readablePath(target_.besidePath)));
    else
        setStatus(error);
    refresh();
}

// Closes without asking anything. The stamps are stored as a draft, which the constructor takes up
// the next time, and ending_ makes done() skip both its question and the dropping of the draft
// just stored. If storing fails, that is reported on stderr and the editor still closes.
void TimingEditor::keepDraftAndClose()
{
    if (sheet_.isModified() && sheet_.hasStamps()) {
        QString error;
        if (!player_.lyrics().cache().storeTimingDraft(target_.query, sheet_.draftText(), &error))
            std::fprintf(stderr, "orvel: the lines being timed could not be kept: %s\n",
                         qPrintable(error));
    }
    ending_ = true;
    done(QDialog::Rejected);
}

// Close, Escape and the window's own close button all come here through reject(), so the question
// about unsaved stamps is asked in this one place.
void TimingEditor::done(int result)
{
    if (!ending_ && sheet_.isModified() && sheet_.hasStamps()) {
        const auto answer = QMessageBox::question(
            this, windowTitle(), tr("The lines stamped here are not saved. Save them?"),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
        // save() also returns false when one of its own questions is refused or the write fails;
        // the editor then stays open with its stamps. Discard goes on, and the stored draft is
        // dropped as well.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !save()))
            return;
    }
    // Saved, or left by the user's word: no draft is kept any more.
    if (!ending_)
        player_.lyrics().cache().dropTimingDraft(target_.query);
    disconnect(&player_.lyrics(), nullptr, this, nullptr);
    player_.lyrics().endDraft();
    QDialog::done(result);
}
