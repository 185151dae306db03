// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/MainWindow.h"

#include "Pictures.h"
#include "base/LocalPath.h"
#include "covers/Covers.h"
#include "library/Library.h"
#include "listens/ListenSender.h"
#include "queue/QueueState.h"
#include "settings/SettingsLocation.h"
#include "window/Application.h"
#include "window/DesktopLyrics.h"
#include "window/KeysBack.h"
#include "window/StatusPictures.h"
#include "window/TimingEditor.h"
#include "window/TrayIcon.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWheelEvent>

#include <cstdio>

// Makes the window's actions and controls, joins them to the player and the volume, and carries
// the session from start to end. The constructor works in a fixed order: actions, volume control,
// controls, connections, and last setUp(), which reads the settings. What the user does comes in
// through actions and widgets bound to handlers; what the player does comes back through signals
// that refresh the display. The saved queue is restored at the first showEvent, and shutDown()
// writes the settings and the queue, once, from closeEvent or endWithoutWindow, with closed_ as
// the guard.
MainWindow::MainWindow(Platform platform, QWidget* parent)
    : QWidget(parent), platform_(std::move(platform)),
      player_(std::make_unique<Player>(platform_.makeAudioOutput()))
{
    setWindowTitle(kApplicationTitle);
    statusPictures = loadStatusPictures();
    // This timer runs once, for 4 seconds, and leads to endNotice; the 66 ms timer repeats about
    // 15 times a second and leads to scrollNotice.
    noticeTimer_.setSingleShot(true);
    noticeTimer_.setInterval(4000);
    noticeFrames_.setInterval(66);

    // Actions come first because connectHandlers binds to these pointers and would otherwise find
    // them unset.
    playAction = makeAction(tr("Play"), {});
    stopAction = makeAction(tr("Stop"), {});
    previousAction = makeAction(tr("Previous"), {});
    nextAction = makeAction(tr("Next"), {});
    pauseAction = makeAction(tr("Pause"), {});
    muteAction = makeAction(tr("Mute"), QKeySequence(Qt::Key_F8));
    openFolderAction = makeAction(tr("Open folder"), {});
    stayOnTopAction = makeAction(tr("Keep the window on top"), QKeySequence(Qt::Key_F2));
    nextAction->setShortcut(Qt::Key_N);
    previousAction->setShortcut(Qt::Key_P);
    openFolderAction->setShortcut(Qt::Key_O);
    playPauseAction = makeAction(QString(), QKeySequence(Qt::Key_Space));
    seekBackAction = makeAction(QString(), QKeySequence(Qt::Key_Left));
    seekForwardAction = makeAction(QString(), QKeySequence(Qt::Key_Right));
    volumeUpAction = makeAction(QString(), QKeySequence(Qt::Key_Up));
    // setShortcuts replaces the key given to makeAction, so Up is named again beside Plus.
    volumeUpAction->setShortcuts({QKeySequence(Qt::Key_Up), QKeySequence(Qt::Key_Plus)});
    volumeDownAction = makeAction(QString(), QKeySequence(Qt::Key_Down));
    volumeDownAction->setShortcuts({QKeySequence(Qt::Key_Down), QKeySequence(Qt::Key_Minus)});
    lyricsSoonerAction =
        makeAction(tr("Show the lyrics 0.1 s sooner"), QKeySequence(Qt::Key_BracketLeft));
    lyricsLaterAction =
        makeAction(tr("Show the lyrics 0.1 s later"), QKeySequence(Qt::Key_BracketRight));
    searchLyricsAction = makeAction(tr("Search lyrics…"), QKeySequence(Qt::Key_L));
    timeLyricsAction = makeAction(tr("Time the lyrics…"), QKeySequence(Qt::Key_T));
    publishLyricsAction = makeAction(tr("Publish to LRCLIB…"), {});
    trackListAction = makeAction(tr("Tracks"), QKeySequence(Qt::Key_J));
    lyricsPanelAction = makeAction(tr("Lyrics panel"), QKeySequence(Qt::Key_K));
    lyricsPanelAction->setCheckable(true);
    aboutAction = makeAction(tr("About Orvel"), QKeySequence(Qt::Key_F1));
    // "?" is Shift and another key on most keyboards: both forms are taken.
    aboutAction->setShortcuts({QKeySequence(Qt::Key_F1), QKeySequence(Qt::Key_Question),
                               QKeySequence(Qt::SHIFT | Qt::Key_Question)});
    onlineLyricsAction = makeAction(tr("Find lyrics online"), {});
    onlineLyricsAction->setCheckable(true);
    saveLyricsAction = makeAction(tr("Save lyrics beside the track"), {});
    saveAsLrcAction = makeAction(tr("Save as LRC"), {});
    saveIntoFileAction = makeAction(tr("Save lyrics into the file"), {});
    desktopLyricsAction = makeAction(tr("Desktop lyrics"), QKeySequence(Qt::Key_D));
    desktopLyricsAction->setCheckable(true);
    lockDesktopLyricsAction = makeAction(tr("Lock desktop lyrics"), {});
    lockDesktopLyricsAction->setCheckable(true);
    replayGainOffAction = makeAction(tr("Play tracks as they are"), {});
    trackGainAction = makeAction(tr("Even out each track (track gain)"), {});
    albumGainAction = makeAction(tr("Even out each album (album gain)"), {});
    // A QActionGroup is exclusive unless told otherwise, so checking one of the three unchecks the
    // others.
    auto* replayGainChoice = new QActionGroup(this);
    for (QAction* action : {replayGainOffAction, trackGainAction, albumGainAction}) {
        action->setCheckable(true);
        replayGainChoice->addAction(action);
    }
    // The handlers listen to triggered, which setChecked does not send, so this sets the mark
    // without choosing anything on the user's behalf.
    replayGainOffAction->setChecked(true);
    asWrittenAction = makeAction(tr("As written"), {});
    taiwanScriptAction = makeAction(tr("Traditional (Taiwan)"), {});
    hongKongScriptAction = makeAction(tr("Traditional (Hong Kong)"), {});
    simplifiedScriptAction = makeAction(tr("Simplified"), {});
    auto* scriptChoice = new QActionGroup(this);
    for (QAction* action :
         {asWrittenAction, taiwanScriptAction, hongKongScriptAction, simplifiedScriptAction}) {
        action->setCheckable(true);
        scriptChoice->addAction(action);
    }
    asWrittenAction->setChecked(true);
    makeQueueActions();
    makeLibraryActions();
    makeListensActions();

    // The controller's design values (unmuted, centred) reach the system while
    // the window is made.
    volumeControl = std::make_unique<VolumeControl>(
        platform_.makeMixer ? platform_.makeMixer() : std::make_unique<NullMixer>());
    // The volume is set once, when the settings are read: the level the
    // user kept, or the design value when there is none.
    volumeControl->setMute(false);
    volumeControl->setBalance(0);

    // connectHandlers binds the seek bar, the volume slider and the buttons, so buildControls must
    // have made them.
    buildControls();
    connectHandlers();
    // Connected after the mute and balance calls above, so these do not lead to showSystemVolume.
    // Once closed_ is set, changes of volume no longer touch the display.
    connect(volumeControl.get(), &VolumeControl::changed, this, [this] {
        if (!closed_)
            showSystemVolume();
    });
    guarded([this] { setUp(); });
}

// Qt itself drops a receiver's connections only in the QObject destructor, after the members of
// this class, player_ among them, are gone.
MainWindow::~MainWindow()
{
    // The core's signals must not reach a half-destroyed window.
    player_->disconnect(this);
}

QAction* MainWindow::makeAction(const QString& hint, const QKeySequence& shortcut)
{
    auto* action = new QAction(this);
    action->setToolTip(hint);
    action->setShortcut(shortcut);
    // Window-wide, whichever control has the focus.
    action->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works only while its action belongs to some widget. Adding it to the window keeps
    // the keys alive even for actions that no button or menu shows; an empty sequence gives no
    // key.
    addAction(action);
    return action;
}

void MainWindow::connectHandlers()
{
    bind(playAction, &QAction::triggered, &MainWindow::play);
    bind(stopAction, &QAction::triggered, &MainWindow::stop);
    bind(pauseAction, &QAction::triggered, &MainWindow::togglePause);
    bind(nextAction, &QAction::triggered, &MainWindow::next);
    bind(previousAction, &QAction::triggered, &MainWindow::previous);
    // valueChanged is sent for any change of the bar, and connectPlayer moves the bar as the track
    // plays, so seekBarMoved runs for that too and not just for the user's hand.
    bind(seekBar, &QSlider::valueChanged, &MainWindow::seekBarMoved);
    bind(seekBar, &SeekBar::onMouseDown, &MainWindow::seekBarPressed);
    bind(seekBar, &SeekBar::onMouseUp, &MainWindow::seekBarReleased);
    bind(repeatButton, &QToolButton::clicked, &MainWindow::toggleRepeat);
    bind(&noticeTimer_, &QTimer::timeout, &MainWindow::endNotice);
    bind(&noticeFrames_, &QTimer::timeout, &MainWindow::scrollNotice);
    bind(volumeSlider, &QSlider::valueChanged, &MainWindow::applyVolume);
    bind(volumeUpButton, &QToolButton::clicked, &MainWindow::volumeUp);
    bind(volumeDownButton, &QToolButton::clicked, &MainWindow::volumeDown);
    bind(muteAction, &QAction::triggered, &MainWindow::toggleMute);
    bind(playPauseAction, &QAction::triggered, &MainWindow::playOrPause);
    bind(seekBackAction, &QAction::triggered, &MainWindow::seekBack);
    bind(seekForwardAction, &QAction::triggered, &MainWindow::seekForward);
    bind(volumeUpAction, &QAction::triggered, &MainWindow::volumeUp);
    bind(volumeDownAction, &QAction::triggered, &MainWindow::volumeDown);
    bind(stayOnTopAction, &QAction::triggered, &MainWindow::toggleStayOnTop);
    bind(openFolderAction, &QAction::triggered, &MainWindow::openFolder);
    bind(fontButton, &QToolButton::clicked, &MainWindow::chooseLyricFont);
    bind(lyricsSoonerAction, &QAction::triggered, &MainWindow::showLyricsSooner);
    bind(lyricsLaterAction, &QAction::triggered, &MainWindow::showLyricsLater);
    bind(onlineLyricsAction, &QAction::triggered, &MainWindow::toggleOnlineLyrics);
    bind(searchLyricsAction, &QAction::triggered, &MainWindow::searchLyrics);
    bind(timeLyricsAction, &QAction::triggered, &MainWindow::timeLyrics);
    bind(publishLyricsAction, &QAction::triggered, &MainWindow::publishLyricsFile);
    bind(trackListAction, &QAction::triggered, &MainWindow::toggleTrackList);
    bind(lyricsPanelAction, &QAction::triggered, &MainWindow::toggleLyricsPanel);
    bind(saveLyricsAction, &QAction::triggered, &MainWindow::saveLyricsBeside);
    bind(saveAsLrcAction, &QAction::triggered, &MainWindow::saveLyricsAsLrc);
    bind(saveIntoFileAction, &QAction::triggered, &MainWindow::saveLyricsIntoFile);
    bind(desktopLyricsAction, &QAction::triggered, &MainWindow::toggleDesktopLyrics);
    bind(lockDesktopLyricsAction, &QAction::triggered, &MainWindow::toggleDesktopLyricsLock);
    for (QAction* action : {replayGainOffAction, trackGainAction, albumGainAction})
        bind(action, &QAction::triggered, &MainWindow::chooseReplayGain);
    for (QAction* action :
         {asWrittenAction, taiwanScriptAction, hongKongScriptAction, simplifiedScriptAction})
        bind(action, &QAction::triggered, &MainWindow::chooseChineseScript);
    bind(aboutButton, &QToolButton::clicked, &MainWindow::showAbout);
    bind(aboutAction, &QAction::triggered, &MainWindow::showAbout);
    bind(closeButton, &QToolButton::clicked, &MainWindow::closeClicked);
    connectPlayer();
    connectQueueActions();
    connectLibrary();
    connectCovers();
    connectListens();
    new KeysBack(this);
}

void MainWindow::connectPlayer()
{
    Player* core = player_.get();
    connect(core, &Player::stateChanged, this, &MainWindow::showState);
    connect(
        core, &Player::trackChanged, this,
        [this](const QString& title, const QString&, qint64 length) { showTrack(title, length); });
    connect(core, &Player::selectionChanged, this, &MainWindow::showSelection);
    connect(core, &Player::rowChanged, this, &MainWindow::showRow);
    // The bar counts in milliseconds as an int, which is enough for tracks of up to about 24 days.
    connect(core, &Player::positionChanged, this,
            [this](qint64 ms) { seekBar->setValue(int(ms)); });
    connect(core, &Player::lyricLineChanged, this, &MainWindow::showLyricLine);
    connect(core, &Player::errorRaised, this, &MainWindow::reportError);
    connect(core, &Player::notice, this, &MainWindow::showNotice);
    connect(core, &Player::hint, this, &MainWindow::showHint);
    connect(core, &Player::timingShown, this, &MainWindow::showTimingShift);
}

// Where the platform gives no showError, the message is dropped without a word.
void MainWindow::reportError(const QString& message)
{
    if (platform_.showError)
        platform_.showError(message);
}

void MainWindow::drawStatus(QLabel* image, int index)
{
    clearStatus(image);
    image->setPixmap(statusPictures.at(size_t(index)));
    image->resize(16, 16);
}

void MainWindow::clearStatus(QLabel* image)
{
    image->setPixmap(QPixmap());
}

void MainWindow::setUp()
{
    // A settings folder given by the platform wins. Otherwise settingsFilePath decides, given the
    // program's folder and the user's configuration folder.
    settingsFileName =
        platform_.settingsFolder.isEmpty()
            ? settingsFilePath(QCoreApplication::applicationDirPath(),
                               QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
            : platform_.settingsFolder + QStringLiteral("/Orvel.ini");
    // The slider takes the level volumeControl reports before the settings are read; applyVolume
    // is bound already and runs if this changes the value.
    volumeSlider->setValue(volumeControl->volume());
    loadSettings();
    drawStatus(soundImage, kPictureSoundOn);
    makeTrayIcon();
    makeGlobalShortcuts();
}

void MainWindow::makeTrayIcon()
{
    if (trayIcon_ || !TrayIcon::isAvailable())
        return;
    TrayIcon::Commands commands;
    commands.playPause = playPauseAction;
    commands.next = nextAction;
    commands.previous = previousAction;
    commands.desktopLyrics = desktopLyricsAction;
    commands.lyricsPanel = lyricsPanelAction;
    commands.trackList = trackListAction;
    commands.bringWindow = [this] { bringToFront(); };
    // Closing the window rather than ending the program sends it through closeEvent, which saves
    // the settings and the queue.
    commands.quit = [this] { close(); };
    trayIcon_ = std::make_unique<TrayIcon>(*player_, commands);
}

void MainWindow::scanSavedFolder()
{
    // The queue of the last time: the user's own or a playlist's comes back
    // as it was; a folder's is the folder, scanned again.
    QueueState kept;
    QStringList skipped;
    QString reason;
    const bool restored = loadQueueState(queueStateFolder(), &kept, &skipped, &reason);
    if (!reason.isEmpty())
        showNotice(reason);
    const QString folder = player_->currentDir();
    // An empty kept folder marks a queue of the user's own or a playlist's, as keepQueue writes
    // it. The player's folder is emptied too, or the next keepQueue would store that folder in
    // place of the tracks.
    if (restored && kept.folder.isEmpty()) {
        player_->setCurrentDir(QString());
        player_->restoreQueue(std::move(kept.tracks), kept.playOrder);
    } else if (!folder.isEmpty()) {
        scanFolder(folder);
        if (!QFileInfo(folder).isDir())
            showNotice(tr("The folder \"%1\" is not there any more").arg(folder));
    }
    // The track that played last is selected, not played.
    player_->selectTrack(player_->queue().idOfKey(kept.lastPlayed));
    for (const QString& why : std::as_const(skipped))
        showNotice(why);
}

QString MainWindow::queueStateFolder() const
{
    // The platform's state folder comes first, then its settings folder, and stateFolderPath()
    // when neither is given. Loading and saving both ask here, so they meet in the same place.
    if (!platform_.stateFolder.isEmpty())
        return platform_.stateFolder;
    return platform_.settingsFolder.isEmpty() ? stateFolderPath() : platform_.settingsFolder;
}

void MainWindow::keepQueue()
{
    keepQueueTimer_.stop();
    QueueState state;
    state.folder = player_->currentDir();
    // A folder's queue is stored as the folder alone, since scanSavedFolder scans it again. Any
    // other queue is stored track by track, with the play order added only under shuffle; without
    // it, playOrder stays empty.
    if (state.folder.isEmpty()) {
        state.tracks = player_->queue().tracksInQueueOrder();
        if (player_->shuffle() != ShuffleMode::Off)
            state.playOrder = player_->queue().playOrder();
    }
    // Falls back on trackToPlay() when there is no current track, so a selection never played can
    // also be what comes back selected.
    const Track& last =
        player_->currentId() != kNoTrackId ? player_->currentTrack() : player_->trackToPlay();
    state.lastPlayed = last.key;
    QString reason;
    // The failure is thrown, not shown, so each caller decides how to tell it: closeEvent goes
    // through guarded, and endWithoutWindow prints it.
    if (!saveQueueState(queueStateFolder(), state, &reason))
        throw AppError(tr("The queue could not be kept for the next start: %1").arg(reason));
}

void MainWindow::openFromCommandLine(const QString& target)
{
    QString reason;
    // open() fails in two ways: with a reason, which is shown as it is, or with an empty one, read
    // here as a target of a kind that cannot be played.
    if (!player_->open(target, &reason))
        showNotice(reason.isEmpty()
                       ? tr("\"%1\" is neither a folder nor an MP3, FLAC, Ogg or Opus file")
                             .arg(readablePath(target))
                       : reason);
}

void MainWindow::bringToFront()
{
    show();
    raise();
    activateWindow();
}

void MainWindow::wheelEvent(QWheelEvent* event)
{
    // Qt reports 120 for one notch of a common wheel, so 360 gives three steps up and -240 two
    // steps down. The division drops the rest: a movement of 40 gives 0 steps and changes nothing.
    const int steps = event->angleDelta().y() / 120;
    for (int i = 0; i < qAbs(steps); ++i)
        guarded([this, steps] { steps > 0 ? volumeUp() : volumeDown(); });
    event->accept();
}

void MainWindow::shutDown()
{
    if (player_->isPlaying())
        stop();
    player_->releaseDevice();
    // Gone from the desktop before anything that may fail or ask.
    if (desktopLyrics_)
        desktopLyrics_->hide();
    saveSettings();
    // Last, since it throws when the queue cannot be written and would leave later steps undone.
    keepQueue();
}

void MainWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show event comes again when the window returns from hiding, as bringToFront can cause.
    // Without this check the saved queue would be loaded over the present one and the window moved
    // back to the centre.
    if (shown_)
        return;
    shown_ = true;
    // The window itself holds the focus at start, so that the first key a
    // user presses reaches the window's keys rather than the seek bar.
    setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::ActiveWindowFocusReason);
    moveToCentre();
    guarded([this] { scanSavedFolder(); });
    // The library's scan starts once the window shows, on its own thread.
    startLibrary();
}

// Does the work of closeEvent with no dialog: failures go to stderr instead. The editors keep
// their drafts even when closed_ is already set.
void MainWindow::endWithoutWindow()
{
    // Nothing may ask at the end: lines being timed are kept as a draft.
    for (TimingEditor* editor : findChildren<TimingEditor*>())
        editor->keepDraftAndClose();
    if (closed_)
        return;
    closed_ = true;
    try {
        shutDown();
    } catch (const AppError& error) {
        std::fprintf(stderr, "orvel: %s\n", qPrintable(error.message()));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "orvel: %s\n", error.what());
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        // Set before the work, so a further close event during shutDown, or after it, is accepted
        // at once without saving again.
        closed_ = true;
        guarded([this] { shutDown(); });
    }
    event->accept();
}
