// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/GlobalShortcutSettings.h"
#include "listens/Listen.h"
#include "lyrics/LineLayout.h"
#include "lyrics/TimingSheet.h"
#include "playback/HeardTime.h"
#include "playback/Player.h"
#include "settings/DesktopLyricsSettings.h"
#include "settings/FontText.h"
#include "settings/IniFile.h"
#include "settings/ListenSettings.h"
#include "settings/WindowSettings.h"
#include "volume/VolumeControl.h"
#include "window/LyricLabel.h"
#include "window/LyricsPanel.h"
#include "window/Platform.h"
#include "window/SeekBar.h"
#include "window/ShapedWindow.h"
#include "window/ToolBarKey.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWidget>

#include <array>
#include <memory>

class DesktopLyrics;
class Covers;
class ListenSender;
class TokenStore;
class Library;

// The player's one window: the view of the player core. It owns the core and
// every control, shows the core's state, and forwards each command to the core.
class TrayIcon;
class KWinKeepAbove;

class MainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit MainWindow(Platform platform, QWidget* parent = nullptr);
    ~MainWindow() override;

    Player& core() { return *player_; }

    // Window state, zero at creation.
    QString settingsFileName;
    bool keepsOnTop = false;
    std::unique_ptr<IniFile> settingsFile; // only while the settings are read or written

    // Controls, in creation order: the skin at the bottom, the rest over it.
    ShapedWindow* skin;
    QToolButton* closeButton;
    QLabel* timeLabel;      // elapsed time
    LyricLabel* lyricLabel; // the lyric line, the title, or a notice
    QLabel* counterLabel;   // row/count of the playlist
    QLabel* playStateImage; // play, stop or pause
    QLabel* lengthLabel;    // " / " and the track length
    QToolButton* stayOnTopButton;
    QLabel* volumeLabel; // the volume level, "00" while muted
    QToolButton* muteButton;
    QLabel* repeatImage;  // shown while repeat is on: the whole queue, or one track
    QLabel* shuffleImage; // beside it, while shuffle is on: tracks or albums
    QToolButton* repeatButton;
    QLabel* soundImage; // muted or sound on
    QToolButton* fontButton;
    QToolButton* aboutButton;
    QWidget* toolBar;
    ToolBarKey* openButton;
    ToolBarKey* playButton;
    ToolBarKey* stopButton;
    ToolBarKey* pauseButton;
    ToolBarKey* previousButton;
    ToolBarKey* nextButton;
    QWidget* toolBarSeparator;
    ToolBarKey* volumeUpButton;
    ToolBarKey* volumeDownButton;
    SeekBar* seekBar;
    QSlider* volumeSlider; // hidden: holds the user's volume level

    // Pictures: the tool bar's keys under the mouse and at rest, and the
    // status pictures (indexed by StatusPicture).
    std::array<QPixmap, 8> hotKeyPictures;
    std::array<QPixmap, 8> restKeyPictures;
    std::array<QPixmap, 9> statusPictures;
    std::unique_ptr<VolumeControl> volumeControl;
    QAction* playAction;
    QAction* stopAction;
    QAction* previousAction;
    QAction* nextAction;
    QAction* pauseAction;
    QAction* muteAction;
    QAction* openFolderAction;
    QAction* stayOnTopAction;
    // Keys beyond the tool bar's: Space play/pause, Left/Right seek 5 s,
    // Up/Down and +/- volume, N/P next/previous, O open folder.
    QAction* playPauseAction;
    QAction* seekBackAction;
    QAction* seekForwardAction;
    QAction* volumeUpAction;
    QAction* volumeDownAction;
    // Lyrics: `[` and `]` move their timing; the window's menu (a right
    // click on the skin) holds these with the online switch and the save.
    QAction* lyricsSoonerAction;
    QAction* lyricsLaterAction;
    QAction* onlineLyricsAction;
    // L and the menu: the search for the playing track's lyrics.
    QAction* searchLyricsAction;
    QAction* saveLyricsAction;
    QAction* saveAsLrcAction;
    QAction* saveIntoFileAction;
    // T and the menu: the timing editor; the menu: a lyrics file published.
    QAction* timeLyricsAction;
    QAction* publishLyricsAction;
    // J and the menu: the track list, to jump to any track.
    QAction* trackListAction;
    // K and the menu: the whole lyrics in a panel of their own.
    QAction* lyricsPanelAction;
    QAction* aboutAction; // ? and F1
    // D and the menu: the line of the moment large over the desktop.
    QAction* desktopLyricsAction;
    QAction* lockDesktopLyricsAction;
    // S, R, Shift+O, Ctrl+S, A and the menu: the queue's modes, playlists
    // opened and saved, files added; the menu's choices of each mode.
    QAction* shuffleAction;
    QAction* repeatModeAction;
    // B and the menu: the library; the menu: its folders.
    QAction* libraryAction;
    QAction* libraryFoldersAction;
    QAction* shareListensAction;
    QAction* openPlaylistAction;
    QAction* saveQueueAction;
    QAction* addToQueueAction;
    QAction* shuffleOffAction;
    QAction* shuffleTracksAction;
    QAction* shuffleAlbumsAction;
    QAction* repeatOffAction;
    QAction* repeatAllAction;
    QAction* repeatOneAction;
    // The menu's ReplayGain choice: one of the three is checked.
    QAction* replayGainOffAction;
    QAction* trackGainAction;
    QAction* albumGainAction;
    // The menu's "Chinese characters" choice: the lyrics as written, or in
    // the script of the checked action.
    QAction* asWrittenAction;
    QAction* taiwanScriptAction;
    QAction* hongKongScriptAction;
    QAction* simplifiedScriptAction;

    // The window's own hint: the play-state text every control without a
    // tooltip of its own shows, with a notice under it while one shows.
    QString hint() const { return toolTip(); }

    // Lifecycle: the settings read at creation, the saved folder scanned
    // when first shown, and what plays stopped and the settings saved at close.
    void setUp();
    void scanSavedFolder();
    void shutDown();
    // Ended from outside (a signal, the display gone) with the window open:
    // what closing does, once, with any failure told on standard error, since
    // no one may be there to answer a box.
    void endWithoutWindow();
    // Closed for good: what closing does has been done.
    bool hasClosed() const { return closed_; }

    // Transport.
    void play();
    void stop();
    void togglePause();
    // Space: plays when stopped, else pauses or resumes.
    void playOrPause();
    void seekBack();
    void seekForward();
    void next();
    void previous();

    // Position timer and seek bar.
    void tick();
    void seekBarPressed();
    void seekBarReleased();

    // End of track.
    void toggleRepeat();

    // Playlist.
    void scanFolder(const QString& folder);
    // The cursor moved onto a track: its title shows in the lyric label.
    void showSelection(const QString& title);

    // Lyrics.
    void seekBarMoved();
    // The lyric label's font with its colour, as the settings store it.
    FontDescription lyricFont() const;
    void setLyricFont(const FontDescription& font);
    // The reason shown without blocking: in the lyric line for a few
    // seconds, and under the play-state hint.
    void showNotice(const QString& message);
    // A tip, or what a key did: in the lyric line for a moment.
    void showHint(const QString& message);
    // How far `[` and `]` moved the lyrics: in a tip under the line and in
    // the window's tooltip, never over the line the user lines up.
    void showTimingShift(const QString& text);
    bool isNoticeShown() const { return noticeTimer_.isActive(); }

    // Volume and mute.
    void applyVolume();
    void volumeUp();
    void volumeDown();
    void toggleMute();
    // Shows the system's volume and mute as they are now.
    void showSystemVolume();

    // Lyrics commands.
    void showLyricsSooner();
    void showLyricsLater();
    void toggleOnlineLyrics();
    // Writes the lyrics shown beside the track; asks before replacing a file.
    void saveLyricsBeside();
    void saveLyricsAsLrc();
    void saveLyricsIntoFile();
    // The window's menu, as a right click shows it.
    QMenu* makeContextMenu();
    // The queue's part of the menu: shuffle, repeat, playlists.
    void addQueueMenus(QMenu* menu);
    void makeQueueActions();
    void connectQueueActions();
    void toggleDesktopLyrics();
    void toggleDesktopLyricsLock();
    // The menus that choose the desktop lyrics' layout and lines.
    void addDesktopLinesMenus(QMenu* menu);
    void chooseDesktopLyrics(const std::function<void(DesktopLyricsSettings&)>& change);
    // Romanized lines are made while a view that shows them is open.
    void updateRomanized();
    // Plays with the ReplayGain mode of the checked action, and keeps it.
    void chooseReplayGain();
    // Shows the lyrics in the script of the checked action, and keeps it.
    void chooseChineseScript();
    // Opens the lyrics search for the playing track (one dialog at a time).
    void searchLyrics();
    // Opens the timing editor for the playing track (one at a time).
    void timeLyrics();
    // Shows the track list (one at a time), or closes it when it shows.
    void toggleTrackList();
    // Shows or hides the lyrics panel, as its action is checked; kept.
    void toggleLyricsPanel();
    // Null until the panel is first shown.
    LyricsPanel* lyricsPanel() const { return lyricsPanel_.get(); }
    // Publishes a lyrics file the user chooses, after showing what is sent.
    void publishLyricsFile();
    // Shows what a publish of lyricsFile would send for the track's names.
    void publishLyrics(const QString& lyricsFile, const TimingHeader& names);
    void showChineseScript();
    // Null until desktop lyrics are first shown.
    DesktopLyrics* desktopLyrics() const { return desktopLyrics_.get(); }

    // Window commands.
    void toggleStayOnTop();
    void chooseLyricFont();
    void showAbout();
    // The close button: closes the window as the title bar's button would.
    void closeClicked();

    // Opening a folder.
    void openFolder();
    // S and R step through the modes; the menu chooses one.
    void cycleShuffle();
    void cycleRepeat();
    void chooseShuffle();
    void chooseRepeat();
    void openPlaylist();
    // The queue and the track that played last, kept for the next start.
    void keepQueue();
    QString queueStateFolder() const;
    void saveQueue();
    void addFilesToQueue();
    // The library: its window (one at a time; the first time, its folders
    // are asked for), its folders, its scan started once they are known.
    void makeLibraryActions();
    void connectLibrary();
    void toggleLibrary();
    void chooseLibraryFolders();
    void startLibrary();
    QString libraryFile() const;
    Library* library() const { return library_.get(); }
    // Listens: "Share listens…", what plays now told, a track heard kept
    // and sent; the token in the Secret Service (the platform's store).
    void makeListensActions();
    void connectListens();
    void chooseListenSharing();
    void startListens();
    void trackHeard();
    QUrl listensServer() const;
    std::optional<Listen> listenOfPlaying(QString* skipped) const;
    ListenSender& listens() const { return *listens_; }
    // A track shorter than this is no listen (tests shorten it).
    void setShortestListenMs(qint64 ms) { shortestListenMs_ = ms; }
    // Covers: each track's looked at again as it starts, and the next one's
    // ahead of it; kept under the user's cache folder (a test's settings
    // folder when one is given).
    void connectCovers();
    QString coverCacheFolder() const;
    void updateMusicFolders();
    Covers& covers() const { return *covers_; }
    // Null where no tray shows it.
    TrayIcon* trayIcon() const { return trayIcon_.get(); }
    const GlobalShortcuts& globalShortcuts() const { return *globalShortcuts_; }
    // A folder or MP3 file given on the command line or by a second launch.
    void openFromCommandLine(const QString& target);
    // Shows the window in front of the others.
    void bringToFront();

    // Settings.
    void loadSettings();
    void writeDefaultSettings();
    void saveSettings();

    // Clears a status picture and draws picture index of statusPictures into it.
    void drawStatus(QLabel* image, int index);
    void clearStatus(QLabel* image);

    // Runs a handler at the edge of the event loop: an error it raises is
    // shown in the error box and the program goes on.
    template <typename Handler> void guarded(Handler&& handler);

protected:
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildControls();
    void moveToCentre(); // on the primary screen, by the window's full size
    void connectHandlers();
    void connectPlayer();
    QAction* makeAction(const QString& hint, const QKeySequence& shortcut);
    ToolBarKey* makeKey(int x, int picture, const QString& hint);
    QToolButton* makeGlyphButton(const QRect& place, const char* glyph, const QString& hint);
    // Binds a signal to a handler through the error edge; nothing runs once the window has closed.
    template <typename Sender, typename Signal>
    void bind(Sender* sender, Signal signal, void (MainWindow::*handler)());
    void reportError(const QString& message);

    // What the core's signals show.
    void showState(PlayState state);
    void showTrack(const QString& title, qint64 length);
    void showRow(int row, int count);
    void showRepeatMode(RepeatMode mode);
    void showShuffle(ShuffleMode mode);
    QString shuffleText() const;
    QString repeatText() const;
    QString playlistFilter() const;
    void showLyricLine();
    // Draws the sung part and the scroll of the line of the moment.
    void animateLyric();
    void scrollNotice();
    void showMute(bool muted);
    void setStateHint(const QString& text);
    // "Playing: title (length)", "Paused: …", or nothing when stopped.
    QString stateHintFor(PlayState state) const;
    void endNotice();

    Platform platform_;
    std::unique_ptr<Player> player_;
    // Before the views that show them, so that it outlives them.
    std::unique_ptr<Covers> covers_;
    std::unique_ptr<TrayIcon> trayIcon_;
    bool onTopRefusalTold_ = false;      // once a run, on a compositor that keeps none on top
    KWinKeepAbove* keepAbove_ = nullptr; // KWin on Wayland: its scripting keeps us on top
    void makeTrayIcon();
    // The keys that work while another program has the keyboard.
    GlobalShortcutSettings globalKeys_;
    std::unique_ptr<GlobalShortcuts> globalShortcuts_;
    void makeGlobalShortcuts();
    void runGlobalCommand(GlobalCommand command);
    StoredColor lyricColor_ = 0xFFFFFF;
    QString stateHint_;
    // The lyrics server as the settings file says it, kept as written.
    QString lyricsServer_;
    QString notice_;
    QString hintAfterNotice_; // a tip that came while a notice was on the line
    QString timingShift_;     // the playing track's, for the tooltip
    QTimer noticeTimer_;
    // Frames of a long notice's scroll. A playing line moves on the
    // position's own tick instead (seekBarMoved).
    QTimer noticeFrames_;
    // The line of the moment as laid out when it began (held, so that no
    // other line can take its place in memory unnoticed).
    struct LaidLine {
        std::shared_ptr<const LyricLine> line;
        QFont font;
        LineLayout layout;
    } laidLine_;
    // Kept while desktop lyrics were never shown; theirs once they were.
    DesktopLyricsSettings desktopLyricsSettings_;
    std::unique_ptr<DesktopLyrics> desktopLyrics_;
    bool desktopLyricsInFile_ = false;
    // The same for the lyrics panel.
    LyricsPanelSettings lyricsPanelSettings_;
    std::unique_ptr<LyricsPanel> lyricsPanel_;
    bool lyricsPanelInFile_ = false;
    // The library, its folders (in the settings file once chosen), and the
    // time the playing track has been heard.
    std::unique_ptr<Library> library_;
    std::unique_ptr<ListenSender> listens_;
    std::unique_ptr<TokenStore> tokens_;
    ListenSettings listenSettings_;
    qint64 listenStartedAt_ = 0;
    MusicBrainzIds playingIds_; // the playing track's, when sharing
    qint64 shortestListenMs_ = kShortestListenMs;
    QStringList libraryFolders_;
    bool libraryInFile_ = false;
    HeardTime heard_;
    QString heardKey_;
    // The track list's place, once it was closed.
    TrackListSettings trackListSettings_;
    bool trackListInFile_ = false;
    // Where the last playlist was opened or saved, or files added from.
    QString lastPlaylistFolder_;
    // The queue's modes are in the settings file (written once chosen).
    bool queueModesInFile_ = false;
    bool shuffleUnread_ = false; // its value did not read: kept until a mode is chosen
    // Writes the queue down a moment after it changes, and at the end.
    QTimer keepQueueTimer_;
    LyricsPanelSettings currentLyricsPanel() const;
    void makeLyricsPanel();
    // The ReplayGain key is written once it was in the file or was set.
    bool replayGainInFile_ = false;
    // The Chinese key is written once it was in the file or a script was chosen.
    bool chineseInFile_ = false;
    void showReplayGain();
    DesktopLyricsSettings currentDesktopLyrics() const;
    void makeDesktopLyrics();
    bool shown_ = false;
    bool closed_ = false;
};

template <typename Handler> void MainWindow::guarded(Handler&& handler)
{
    try {
        handler();
    } catch (const AppError& error) {
        reportError(error.message());
    } catch (const std::exception& error) {
        reportError(QString::fromLocal8Bit(error.what()));
    }
}

template <typename Sender, typename Signal>
void MainWindow::bind(Sender* sender, Signal signal, void (MainWindow::*handler)())
{
    connect(sender, signal, this, [this, handler] {
        if (!closed_)
            guarded([this, handler] { (this->*handler)(); });
    });
}
