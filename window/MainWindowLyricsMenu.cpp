// SPDX-License-Identifier: GPL-3.0-or-later
// The lyrics' own commands: their timing, online lookup, saving them beside
// the track, desktop lyrics, the script of Chinese lyrics; the ReplayGain
// choice; and the window's menu that holds them.
#include "base/LocalPath.h"
#include "base/PathText.h"
#include "lyrics/LyricsFiles.h"
#include "window/DesktopLyrics.h"
#include "window/LyricsSearchDialog.h"
#include "window/MainWindow.h"
#include "window/PublishDialog.h"
#include "window/SaveIntoFileDialog.h"
#include "window/SaveLyricsBeside.h"
#include "window/TimingEditor.h"
#include "window/TrackListWindow.h"
#include "window/WindowPlacement.h"

#include <QFileDialog>

#include "settings/LyricFont.h"

#include <QContextMenuEvent>

namespace
{
// Carries out the commands for lyrics, their windows and ReplayGain, and builds the menu that
// offers them. A toggle reads its action's checked state, hands it to the player, the lyrics or a
// window, and saves the settings. The desktop lyrics and the lyrics panel are made when first
// needed and then kept; until then their stored settings stand in for them, and
// currentDesktopLyrics and currentLyricsPanel choose between the two. The search, timing and track
// list windows are children of the main window, looked up with findChild before a new one is made.
// makeContextMenu brings the actions in step with the present state before the menu opens.
constexpr qint64 kTimingStepMs = 100;
} // namespace

void MainWindow::showLyricsSooner()
{
    player_->lyrics().showSooner(kTimingStepMs);
}

void MainWindow::showLyricsLater()
{
    // Later is the same call with the step negated: -100 ms sooner.
    player_->lyrics().showSooner(-kTimingStepMs);
}

void MainWindow::toggleOnlineLyrics()
{
    // Qt flips a checkable action before it emits triggered, so isChecked already gives the state
    // the user asked for.
    player_->lyrics().setOnline(onlineLyricsAction->isChecked());
    saveSettings();
}

void MainWindow::saveLyricsBeside()
{
    QString error;
    // The leading :: is needed: without it the name would find this method, which hides the free
    // function. Outcomes other than Failed end without a message.
    if (::saveLyricsBeside(this, player_->lyrics(), &error) == SavedBeside::Failed)
        reportError(error);
}

void MainWindow::saveLyricsAsLrc()
{
    QString error;
    if (::saveLyricsAsLrc(this, player_->lyrics(), &error) == SavedBeside::Failed)
        reportError(error);
}

void MainWindow::saveLyricsIntoFile()
{
    TrackLyrics& lyrics = player_->lyrics();
    // The menu disables the action on the same two conditions, but playback can stop between the
    // menu opening and the click.
    if (!lyrics.canSaveIntoFile() || player_->state() == PlayState::Stopped)
        return;
    // A copy, because the dialog below runs an event loop in which the player may go on to the
    // next track. The path and the text to save stay those of the track the user asked about.
    const Track track = player_->currentTrack();
    const LyricsIntoFile save = lyrics.intoFile(track);
    // Said before anything is asked: a file that cannot take them.
    if (const QString refusal = save.refusal(); !refusal.isEmpty()) {
        reportError(tr("The lyrics were not saved into \"%1\": %2")
                        .arg(readablePath(track.span.path), refusal));
        return;
    }
    SaveIntoFileDialog dialog(track.span.path, save.text, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString error;
    QString kept;
    if (!save.save(&error, &kept)) {
        reportError(error);
        return;
    }
    lyrics.trackFileWritten();
    showNotice(tr("Lyrics saved into \"%1\"; the file as it was is kept until Orvel starts "
                  "again")
                   .arg(fileNamePart(track.span.path)));
}

void MainWindow::makeDesktopLyrics()
{
    if (desktopLyrics_)
        return;
    desktopLyrics_ = std::make_unique<DesktopLyrics>(player_.get());
    connect(desktopLyrics_.get(), &DesktopLyrics::cannotStayAbove, this, [this] {
        showNotice(tr("This desktop does not let desktop lyrics stay above other windows"));
    });
    // Applied between the connections on purpose: a cannotStayAbove raised meanwhile is already
    // heard, while lock and place changes that come from restoring the settings do not cause a
    // save.
    desktopLyrics_->apply(desktopLyricsSettings_);
    connect(desktopLyrics_.get(), &DesktopLyrics::lockedChanged, this, [this](bool locked) {
        lockDesktopLyricsAction->setChecked(locked);
        guarded([this] { saveSettings(); });
    });
    // Kept at once: on Wayland the program ends with the compositor, unasked.
    connect(desktopLyrics_.get(), &DesktopLyrics::placeChanged, this,
            [this] { guarded([this] { saveSettings(); }); });
}

DesktopLyricsSettings MainWindow::currentDesktopLyrics() const
{
    // Once the window exists its own settings count. A lock changed there is not copied into
    // desktopLyricsSettings_, so the stored value may be behind.
    return desktopLyrics_ ? desktopLyrics_->settings() : desktopLyricsSettings_;
}

void MainWindow::toggleDesktopLyrics()
{
    const bool on = desktopLyricsAction->isChecked();
    if (on)
        makeDesktopLyrics();
    // Turning off does not make a window just to hide it. One that exists is kept for the next
    // time.
    if (desktopLyrics_)
        desktopLyrics_->setShown(on);
    desktopLyricsSettings_.shown = on;
    updateRomanized();
    saveSettings();
}

void MainWindow::toggleDesktopLyricsLock()
{
    const bool locked = lockDesktopLyricsAction->isChecked();
    // Stored even while there is no window: makeDesktopLyrics applies it when one is made.
    desktopLyricsSettings_.locked = locked;
    if (desktopLyrics_)
        desktopLyrics_->setLocked(locked);
    saveSettings();
}

void MainWindow::chooseReplayGain()
{
    // With neither the album nor the track action checked, the mode is Off.
    const ReplayGainMode mode = albumGainAction->isChecked()   ? ReplayGainMode::Album
                                : trackGainAction->isChecked() ? ReplayGainMode::Track
                                                               : ReplayGainMode::Off;
    player_->setReplayGain(mode);
    replayGainInFile_ = true;
    saveSettings();
}

void MainWindow::searchLyrics()
{
    if (auto* open = findChild<LyricsSearchDialog*>()) {
        open->raise();
        open->activateWindow();
        return;
    }
    // Beside the window, not over it: the line and the karaoke keep moving.
    auto* dialog = new LyricsSearchDialog(player_.get(), this);
    // Deleted when closed, so the findChild above finds only a dialog still in use and does not
    // raise a closed one.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    placeBeside(dialog, this);
    dialog->show();
    // The keys go to it from now on, its title field first, as the user
    // asked for it (a window manager may not hand it the focus by itself).
    dialog->activateWindow();
}

void MainWindow::timeLyrics()
{
    if (auto* open = findChild<TimingEditor*>()) {
        open->raise();
        open->activateWindow();
        return;
    }
    if (player_->fileCount() == 0) {
        showNotice(tr("Open a folder first: the lyrics are timed as their track plays"));
        return;
    }
    auto* editor = new TimingEditor(*player_, this);
    connect(editor, &TimingEditor::publishAsked, this, [this, editor](const QString& file) {
        // Despite its name, file holds the text of the lyrics, not a path: headerOf gets the text
        // in publishLyricsFile too.
        TimingHeader names = headerOf(file);
        // Zero or less means the header states no length; the player's is used instead.
        if (names.lengthMs <= 0)
            names.lengthMs = player_->length();
        publishLyrics(file, names);
        Q_UNUSED(editor);
    });
    placeBeside(editor, this);
    editor->show();
    // The keys go to it from now on, as the user asked for it.
    editor->activateWindow();
}

void MainWindow::makeLyricsPanel()
{
    if (lyricsPanel_)
        return;
    // Made without a parent, so the unique_ptr alone owns the panel; it is reached through
    // lyricsPanel_, not findChild.
    lyricsPanel_ = std::make_unique<LyricsPanel>(*player_, covers_.get());
    // The stored values go in before the signals below are connected, so restoring them does not
    // write the settings again.
    lyricsPanel_->setFontSize(lyricsPanelSettings_.fontSize);
    lyricsPanel_->setCoverBehind(lyricsPanelSettings_.coverBehind);
    lyricsPanel_->setShownLines(lyricsPanelSettings_.lines);
    lyricsPanel_->setLyricFont(lyricLabel->font(), screenColor(lyricColor_));
    // Back where it was, or on a screen that is there when that one is gone.
    lyricsPanel_->setGeometry(lyricsPanelSettings_.placeOn(screenAreas()));
    connect(lyricsPanel_.get(), &LyricsPanel::fontSizeChanged, this,
            [this] { guarded([this] { saveSettings(); }); });
    connect(lyricsPanel_.get(), &LyricsPanel::coverBehindChanged, this,
            [this] { guarded([this] { saveSettings(); }); });
    connect(lyricsPanel_.get(), &LyricsPanel::shownLinesChanged, this, [this] {
        updateRomanized();
        guarded([this] { saveSettings(); });
    });
}

LyricsPanelSettings MainWindow::currentLyricsPanel() const
{
    // Starts from the stored settings, so what the panel is not asked for keeps its value; with no
    // panel yet they are returned unchanged.
    LyricsPanelSettings kept = lyricsPanelSettings_;
    if (!lyricsPanel_)
        return kept;
    kept.window.shown = lyricsPanel_->isVisible();
    kept.window.size = lyricsPanel_->size();
    kept.fontSize = lyricsPanel_->fontSize();
    kept.coverBehind = lyricsPanel_->coverBehind();
    kept.lines = lyricsPanel_->shownLines();
    // Noted relative to the screens there are now; makeLyricsPanel reads it back with placeOn.
    kept.window.place.placeAt(lyricsPanel_->geometry(), screenAreas());
    return kept;
}

void MainWindow::toggleLyricsPanel()
{
    makeLyricsPanel();
    const bool show = lyricsPanelAction->isChecked();
    if (show) {
        lyricsPanel_->show();
        lyricsPanel_->raise();
    } else {
        // Read before hide, while the panel is still on the screen. A visible panel gives shown as
        // true here, and the assignment after the branch then makes it false.
        lyricsPanelSettings_ = currentLyricsPanel();
        lyricsPanel_->hide();
    }
    lyricsPanelSettings_.window.shown = show;
    updateRomanized();
    saveSettings();
}

void MainWindow::toggleTrackList()
{
    // A second call closes the list, where the search and timing windows are raised instead.
    if (auto* open = findChild<TrackListWindow*>()) {
        open->close();
        return;
    }
    auto* list = new TrackListWindow(*player_, covers_.get(), this);
    // Where it was closed last; beside the window the first time.
    if (trackListInFile_)
        list->setGeometry(trackListSettings_.placeOn(screenAreas()));
    else
        placeBeside(list, this);
    // The list still exists while it emits closing, so its size and geometry can be read. This is
    // where its place is kept, and setting trackListInFile_ makes the next list open there instead
    // of beside the window.
    connect(list, &TrackListWindow::closing, this, [this, list] {
        trackListSettings_.window.size = list->size();
        trackListSettings_.window.place.placeAt(list->geometry(), screenAreas());
        trackListInFile_ = true;
        guarded([this] { saveSettings(); });
    });
    list->show();
    // The filter takes the keys at once, as the user asked for the list.
    list->activateWindow();
}

void MainWindow::publishLyricsFile()
{
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Publish a lyrics file to LRCLIB"),
                                     player_->currentDir(), tr("Lyrics files (*.lrc *.LRC *.txt)"));
    if (path.isEmpty())
        return;
    QString reason;
    const std::optional<QString> text = readLyricsText(path, &reason);
    if (!text) {
        showNotice(reason);
        return;
    }
    // The file filter lets plain .txt files through; one without timed lines is turned away here,
    // before the publish dialog opens.
    if (parseLyrics(*text).empty()) {
        showNotice(tr("\"%1\" holds no timed lines to publish").arg(readablePath(path)));
        return;
    }
    // A file that states no length is the playing track's (the timing
    // editor saves it so): the length is the track's.
    TimingHeader names = headerOf(*text);
    if (names.lengthMs <= 0)
        names.lengthMs = player_->length();
    publishLyrics(*text, names);
}

// Both ways of publishing end here, the chosen file and the timing editor, each with a missing
// length already filled in. lyricsFile is the text itself.
void MainWindow::publishLyrics(const QString& lyricsFile, const TimingHeader& names)
{
    auto* dialog = new PublishDialog(
        lyricsToPublish(lyricsFile, names.title, names.artist, names.album, names.lengthMs),
        player_->lyrics().server(), this);
    placeBeside(dialog, this);
    dialog->show();
    dialog->activateWindow();
}

void MainWindow::chooseChineseScript()
{
    // Asked in this order, the first checked action decides; with none of the three checked the
    // lyrics stay as written.
    const ChineseScript script = taiwanScriptAction->isChecked()       ? ChineseScript::Taiwan
                                 : hongKongScriptAction->isChecked()   ? ChineseScript::HongKong
                                 : simplifiedScriptAction->isChecked() ? ChineseScript::Simplified
                                                                       : ChineseScript::AsWritten;
    player_->lyrics().setScript(script);
    saveSettings();
}

void MainWindow::showChineseScript()
{
    // The reverse of chooseChineseScript, so a new script needs a case in both. setChecked emits
    // toggled but not triggered, so a command bound to triggered does not run from here.
    switch (player_->lyrics().script()) {
    case ChineseScript::AsWritten:
        asWrittenAction->setChecked(true);
        break;
    case ChineseScript::Taiwan:
        taiwanScriptAction->setChecked(true);
        break;
    case ChineseScript::HongKong:
        hongKongScriptAction->setChecked(true);
        break;
    case ChineseScript::Simplified:
        simplifiedScriptAction->setChecked(true);
        break;
    }
}

void MainWindow::showReplayGain()
{
    // The reverse of chooseReplayGain: the player's mode decides the mark, whichever way that mode
    // was set.
    switch (player_->replayGain()) {
    case ReplayGainMode::Off:
        replayGainOffAction->setChecked(true);
        break;
    case ReplayGainMode::Track:
        trackGainAction->setChecked(true);
        break;
    case ReplayGainMode::Album:
        albumGainAction->setChecked(true);
        break;
    }
}

QMenu* MainWindow::makeContextMenu()
{
    auto* menu = new QMenu(this);
    // A new menu is made each time and deletes itself when closed. The actions outlive it, as
    // addAction does not take ownership of an action handed to it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    onlineLyricsAction->setChecked(player_->lyrics().isOnline());
    saveLyricsAction->setEnabled(player_->lyrics().canSaveBeside());
    saveAsLrcAction->setEnabled(player_->lyrics().canSaveAsLrc());
    saveIntoFileAction->setEnabled(player_->lyrics().canSaveIntoFile() &&
                                   player_->state() != PlayState::Stopped);
    // Asked of the window when there is one, so a lock changed there shows in the menu.
    const DesktopLyricsSettings desktop = currentDesktopLyrics();
    desktopLyricsAction->setChecked(desktop.shown);
    lockDesktopLyricsAction->setChecked(desktop.locked);
    // The lock can be changed from the menu only while the desktop lyrics are shown.
    lockDesktopLyricsAction->setEnabled(desktop.shown);
    // A menu entry shows its action's text, so the tooltip's words are copied into it, here and
    // for the other actions this method adds.
    trackListAction->setText(trackListAction->toolTip());
    menu->addAction(trackListAction);
    for (QAction* action : {libraryAction, libraryFoldersAction, shareListensAction}) {
        action->setText(action->toolTip());
        menu->addAction(action);
    }
    lyricsPanelAction->setText(lyricsPanelAction->toolTip());
    // What is on the screen counts, not the stored flag; a panel not made yet is unchecked.
    lyricsPanelAction->setChecked(lyricsPanel_ && lyricsPanel_->isVisible());
    menu->addAction(lyricsPanelAction);
    menu->addSeparator();
    for (QAction* action :
         {searchLyricsAction, onlineLyricsAction, saveLyricsAction, saveAsLrcAction,
          saveIntoFileAction, timeLyricsAction, publishLyricsAction, lyricsSoonerAction,
          lyricsLaterAction, desktopLyricsAction, lockDesktopLyricsAction}) {
        action->setText(action->toolTip());
        menu->addAction(action);
    }
    addDesktopLinesMenus(menu);
    // insertSeparator puts a line before an action already in the menu, so both calls follow the
    // loop. They part it into three groups: finding, saving and publishing; sooner and later; the
    // desktop lyrics and their lock.
    menu->insertSeparator(lyricsSoonerAction);
    menu->insertSeparator(desktopLyricsAction);
    showReplayGain();
    showChineseScript();
    QMenu* script = menu->addMenu(tr("Chinese characters"));
    for (QAction* action :
         {asWrittenAction, taiwanScriptAction, hongKongScriptAction, simplifiedScriptAction}) {
        action->setText(action->toolTip());
        script->addAction(action);
    }
    QMenu* gain = menu->addMenu(tr("ReplayGain"));
    for (QAction* action : {replayGainOffAction, trackGainAction, albumGainAction}) {
        action->setText(action->toolTip());
        gain->addAction(action);
    }
    menu->addSeparator();
    addQueueMenus(menu);
    return menu;
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // popup returns at once, unlike exec, so playback and the lyric line go on under the open
    // menu. No pointer is kept, as the menu deletes itself.
    makeContextMenu()->popup(event->globalPos());
}
