// SPDX-License-Identifier: GPL-3.0-or-later
// The queue's commands: shuffle and repeat, playlists opened and saved,
// files added; their pictures and their part of the window's menu.
#include "base/AudioContainer.h"
#include "playlist/PlaylistFiles.h"
#include "window/MainWindow.h"
#include "window/StatusPictures.h"

#include <QActionGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

// Makes the queue's actions, answers them, and shows the shuffle and repeat modes the player
// reports. A mode command sets the player and saves the settings; the pictures and menu checks
// follow from the player's signals, which connectQueueActions ties to showShuffle and
// showRepeatMode. The actions must be made before they are connected or put in a menu, since both
// use the pointers set here. The three file dialogs share lastPlaylistFolder_, so each starts
// where a file was last picked.
void MainWindow::makeQueueActions()
{
    shuffleAction = makeAction(tr("Shuffle: off, tracks, albums"), QKeySequence(Qt::Key_S));
    repeatModeAction =
        makeAction(tr("Repeat: off, the whole queue, this track"), QKeySequence(Qt::Key_R));
    openPlaylistAction = makeAction(tr("Open a playlist…"), QKeySequence(Qt::SHIFT | Qt::Key_O));
    saveQueueAction =
        makeAction(tr("Save the queue as a playlist…"), QKeySequence(Qt::CTRL | Qt::Key_S));
    addToQueueAction = makeAction(tr("Add files to the queue…"), QKeySequence(Qt::Key_A));
    shuffleOffAction = makeAction(tr("In order"), {});
    shuffleTracksAction = makeAction(tr("Shuffle the tracks"), {});
    shuffleAlbumsAction = makeAction(tr("Shuffle the albums"), {});
    repeatOffAction = makeAction(tr("No repeat"), {});
    repeatAllAction = makeAction(tr("Repeat the whole queue"), {});
    repeatOneAction = makeAction(tr("Repeat this track"), {});
    // Each trio gets a group of its own, exclusive by Qt's default: checking one entry unchecks
    // its two neighbours and leaves the other trio alone. The window owns the groups, and the
    // first entry of each starts checked.
    for (const auto& choice :
         {std::array{shuffleOffAction, shuffleTracksAction, shuffleAlbumsAction},
          std::array{repeatOffAction, repeatAllAction, repeatOneAction}}) {
        auto* group = new QActionGroup(this);
        for (QAction* action : choice) {
            action->setCheckable(true);
            group->addAction(action);
        }
        choice.front()->setChecked(true);
    }
}

void MainWindow::connectQueueActions()
{
    bind(shuffleAction, &QAction::triggered, &MainWindow::cycleShuffle);
    bind(repeatModeAction, &QAction::triggered, &MainWindow::cycleRepeat);
    bind(openPlaylistAction, &QAction::triggered, &MainWindow::openPlaylist);
    bind(saveQueueAction, &QAction::triggered, &MainWindow::saveQueue);
    bind(addToQueueAction, &QAction::triggered, &MainWindow::addFilesToQueue);
    // Bound to triggered, which setChecked does not emit: showShuffle and showRepeatMode can check
    // an entry without starting another choice and save. On a click Qt moves the check first and
    // then emits, so the slot finds the new entry checked.
    for (QAction* action : {shuffleOffAction, shuffleTracksAction, shuffleAlbumsAction})
        bind(action, &QAction::triggered, &MainWindow::chooseShuffle);
    for (QAction* action : {repeatOffAction, repeatAllAction, repeatOneAction})
        bind(action, &QAction::triggered, &MainWindow::chooseRepeat);
    connect(player_.get(), &Player::shuffleChanged, this, &MainWindow::showShuffle);
    // Kept a moment after each change, so that a crash or a power cut loses
    // at most that moment; a failure then is a notice, not a box.
    keepQueueTimer_.setSingleShot(true);
    keepQueueTimer_.setInterval(2000);
    // An exception must not pass out of a slot into Qt's event loop, so an AppError from keepQueue
    // ends here.
    connect(&keepQueueTimer_, &QTimer::timeout, this, [this] {
        try {
            keepQueue();
        } catch (const AppError& failure) {
            showNotice(failure.message());
        }
    });
    // Starting a running timer begins its wait again, so a burst of changes is kept once: changes
    // at 0 and 1500 ms lead to one keepQueue at about 3500 ms.
    const auto keepSoon = [this] { keepQueueTimer_.start(); };
    connect(player_.get(), &Player::queueChanged, this, keepSoon);
    connect(player_.get(), &Player::trackChanged, this, keepSoon);
    connect(player_.get(), &Player::repeatModeChanged, this, &MainWindow::showRepeatMode);
}

void MainWindow::cycleShuffle()
{
    const ShuffleMode now = player_->shuffle();
    player_->setShuffle(now == ShuffleMode::Off      ? ShuffleMode::Tracks
                        : now == ShuffleMode::Tracks ? ShuffleMode::Albums
                                                     : ShuffleMode::Off);
    // shuffleText reads the mode back from the player, so it is asked after setShuffle; before it,
    // the hint would name the old mode.
    showHint(shuffleText());
    shuffleUnread_ = false; // the user's own choice replaces what did not read
    saveSettings();
}

// Steps from off to the whole queue, to one track and back to off. toggleRepeat differs: it goes
// from either repeat straight to off.
void MainWindow::cycleRepeat()
{
    const RepeatMode now = player_->repeatMode();
    player_->setRepeatMode(now == RepeatMode::Off   ? RepeatMode::All
                           : now == RepeatMode::All ? RepeatMode::One
                                                    : RepeatMode::Off);
    showHint(repeatText());
    saveSettings();
}

// One slot serves all three entries: it looks at which is checked, not at which was clicked, and
// takes off when neither of the other two is.
void MainWindow::chooseShuffle()
{
    player_->setShuffle(shuffleTracksAction->isChecked()   ? ShuffleMode::Tracks
                        : shuffleAlbumsAction->isChecked() ? ShuffleMode::Albums
                                                           : ShuffleMode::Off);
    // Cleared before the save: while it is set and shuffle is off, saveSettings leaves the file's
    // unreadable value alone, so choosing "In order" would not reach the file.
    shuffleUnread_ = false;
    saveSettings();
}

void MainWindow::chooseRepeat()
{
    player_->setRepeatMode(repeatAllAction->isChecked()   ? RepeatMode::All
                           : repeatOneAction->isChecked() ? RepeatMode::One
                                                          : RepeatMode::Off);
    saveSettings();
}

QString MainWindow::shuffleText() const
{
    switch (player_->shuffle()) {
    case ShuffleMode::Tracks:
        return tr("Shuffle: the tracks in a random order");
    case ShuffleMode::Albums:
        return tr("Shuffle: the albums in a random order, each in its own");
    case ShuffleMode::Off:
        break;
    }
    return tr("Shuffle off: the queue in its order");
}

QString MainWindow::repeatText() const
{
    switch (player_->repeatMode()) {
    case RepeatMode::All:
        return tr("Repeat: the whole queue");
    case RepeatMode::One:
        return tr("Repeat: this track");
    case RepeatMode::Off:
        break;
    }
    return tr("Repeat off");
}

void MainWindow::showShuffle(ShuffleMode mode)
{
    // The picture is settled before showRow is called below, because showRow takes a shuffleImage
    // without a pixmap to mean no shuffle and gives the counter the room up to the repeat picture.
    clearStatus(shuffleImage);
    if (mode != ShuffleMode::Off)
        drawStatus(shuffleImage,
                   mode == ShuffleMode::Tracks ? kPictureShuffleTracks : kPictureShuffleAlbums);
    // The text comes from the player and not from the argument, so the player must already hold
    // the new mode when it emits shuffleChanged.
    shuffleImage->setToolTip(mode == ShuffleMode::Off ? QString() : shuffleText());
    (mode == ShuffleMode::Tracks   ? shuffleTracksAction
     : mode == ShuffleMode::Albums ? shuffleAlbumsAction
                                   : shuffleOffAction)
        ->setChecked(true);
    // The counter makes room for it.
    showRow(player_->cursorRow(), player_->fileCount());
}

void MainWindow::showRepeatMode(RepeatMode mode)
{
    clearStatus(repeatImage);
    if (mode != RepeatMode::Off)
        drawStatus(repeatImage, mode == RepeatMode::All ? kPictureRepeat : kPictureRepeatOne);
    // The whole queue's picture is the switch's own, as it always was.
    repeatImage->setToolTip(mode == RepeatMode::One ? repeatText() : QString());
    (mode == RepeatMode::All   ? repeatAllAction
     : mode == RepeatMode::One ? repeatOneAction
                               : repeatOffAction)
        ->setChecked(true);
}

QString MainWindow::playlistFilter() const
{
    return tr("Playlists (%1)").arg(playlistFileNamePatterns().join(u' '));
}

void MainWindow::openPlaylist()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Open a playlist"),
                                                      lastPlaylistFolder_, playlistFilter());
    if (path.isEmpty())
        return;
    // Remembered before the playlist is read, so the next dialog starts here even if this file
    // fails to open.
    lastPlaylistFolder_ = QFileInfo(path).absolutePath();
    QString reason;
    if (!player_->openPlaylist(path, &reason))
        reportError(reason);
}

void MainWindow::saveQueue()
{
    if (player_->fileCount() == 0) {
        showHint(tr("The queue is empty: there is nothing to save"));
        return;
    }
    // The dialog asks before it replaces a file.
    QString path = QFileDialog::getSaveFileName(
        this, tr("Save the queue as a playlist"),
        lastPlaylistFolder_ + (lastPlaylistFolder_.isEmpty() ? QString() : QStringLiteral("/")) +
            tr("Queue") + QStringLiteral(".m3u8"),
        tr("M3U8 playlists (*.m3u8)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".m3u8"), Qt::CaseInsensitive) &&
        !path.endsWith(QLatin1String(".m3u"), Qt::CaseInsensitive))
        path += QStringLiteral(".m3u8");
    lastPlaylistFolder_ = QFileInfo(path).absolutePath();
    QString reason;
    // Path and reason go in by a single arg call: with two in a row, a "%2" in the file's name
    // would be taken for the place of the reason.
    if (!savePlaylist(path, player_->queue().tracksInQueueOrder(), &reason))
        reportError(tr("The queue could not be saved in \"%1\": %2").arg(path, reason));
    else
        showHint(tr("The queue was saved: %1").arg(QFileInfo(path).fileName()));
}

void MainWindow::addFilesToQueue()
{
    const QString sounds = tr("Sound files and playlists (%1 %2)")
                               .arg(audioFileNamePatterns(), playlistFileNamePatterns().join(u' '));
    const QStringList paths =
        QFileDialog::getOpenFileNames(this, tr("Add files to the queue"), lastPlaylistFolder_,
                                      sounds + QStringLiteral(";;") + playlistFilter());
    if (paths.isEmpty())
        return;
    lastPlaylistFolder_ = QFileInfo(paths.first()).absolutePath();
    // Not const, as the tracks are moved out of it at the end. Skipped paths do not stop the
    // others: their reasons are shown first, then whatever was found is added.
    PlaylistTracks found = tracksOfPaths(paths);
    for (const QString& why : std::as_const(found.skipped))
        showNotice(why);
    player_->addToQueue(std::move(found.tracks));
}

void MainWindow::addQueueMenus(QMenu* menu)
{
    QMenu* shuffle = menu->addMenu(tr("Shuffle"));
    // A menu does not own actions added this way, so the same ones can go into each newly built
    // menu and outlive it. The same holds for the repeat and file entries below.
    for (QAction* action : {shuffleOffAction, shuffleTracksAction, shuffleAlbumsAction}) {
        action->setText(action->toolTip());
        shuffle->addAction(action);
    }
    QMenu* repeat = menu->addMenu(tr("Repeat"));
    for (QAction* action : {repeatOffAction, repeatAllAction, repeatOneAction}) {
        action->setText(action->toolTip());
        repeat->addAction(action);
    }
    saveQueueAction->setEnabled(player_->fileCount() > 0);
    for (QAction* action : {openPlaylistAction, addToQueueAction, saveQueueAction}) {
        action->setText(action->toolTip());
        menu->addAction(action);
    }
}
