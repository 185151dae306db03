#pragma once

#include "window/Platform.h"
#include "window/ToolBarKey.h"
#include "playback/Player.h"
#include "window/TzelTrackBar.h"
#include "settings/FontText.h"
#include "settings/IniFile.h"
#include "volume/VolumeControl.h"
#include "window/LyricLabel.h"
#include "window/ShapedWindow.h"

#include <QAction>
#include <QLabel>
#include <QPixmap>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <memory>

class IdleHook;

// The player's one window: the view of the player core. It owns the core and
// every control, shows the core's state, and keeps each command's handler
// name as a short forward to the core.
class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(Platform platform, QWidget* parent = nullptr);
    ~TForm1() override;

    Player& Core() { return *player_; }

    // Window state, zero at creation.
    QString IniFileName;
    bool IsStayOnTop = false;
    std::unique_ptr<::IniFile> IniFile; // only while the settings are read or written

    // Controls, in creation order: the skin at the bottom, the rest over it.
    TdxfShapedForm* dxfShapedForm1;
    QToolButton* SpeedButton1; // close
    QLabel* lblTime;           // elapsed time
    LyricLabel* lblLyrics;     // the lyric line, the title, or a notice
    QLabel* lblFileCount;      // row/count of the playlist
    QLabel* Image1;            // status: play, stop or pause
    QLabel* lblLength;         // " / " and the track length
    QToolButton* sbtnStayOnTop;
    QLabel* lblVolumn; // the volume level, "00" while muted
    QToolButton* sbtnMute;
    QLabel* Image2; // status: repeat on
    QToolButton* sbtnIsRepeat;
    QLabel* Image3; // status: muted or sound on
    QToolButton* sbtnFont;
    QToolButton* sbtnHelp;
    QWidget* ToolBar1;
    ToolBarKey* ToolButton2;    // open folder
    ToolBarKey* ToolButton7;    // play
    ToolBarKey* ToolButton1;    // stop
    ToolBarKey* ToolButton6;    // pause
    ToolBarKey* ToolButton8;    // previous
    ToolBarKey* ToolButton4;    // next
    QWidget* ToolButton3;       // the separator
    ToolBarKey* ToolButton5;    // volume up
    ToolBarKey* ToolButton9;    // volume down
    TzelTrackBar* zelTrackBar1; // seek bar
    QSlider* TrackBar1;         // hidden: holds the user's volume level

    // Components.
    std::array<QPixmap, 8> ImageList1; // tool bar keys under the mouse
    std::array<QPixmap, 8> ImageList2; // tool bar keys at rest
    std::array<QPixmap, 6> ImageList3; // status pictures
    std::unique_ptr<TssVolumeController> ssVolumeController1;
    QAction* actPlay;
    QAction* actStop;
    QAction* actPrior;
    QAction* actNext;
    QAction* actPause;
    QAction* actMute;
    QAction* actEject;
    QAction* actStayOnTop;
    // Keys beyond the tool bar's: Space play/pause, Left/Right seek 5 s,
    // Up/Down and +/- volume, N/P next/previous, O open folder.
    QAction* actPlayPause;
    QAction* actSeekBack;
    QAction* actSeekForward;
    QAction* actVolumeUp;
    QAction* actVolumeDown;

    // The window's own hint: the play-state text every control without a
    // tooltip of its own shows, with a notice under it while one shows.
    QString Hint() const { return toolTip(); }

    // Lifecycle.
    void FormCreate();
    void FormShow();
    void FormClose();

    // Transport.
    void actPlayExecute();
    void actStopExecute();
    void actPauseExecute();
    // Space: plays when stopped, else pauses or resumes.
    void actPlayPauseExecute();
    void actSeekBackExecute();
    void actSeekForwardExecute();
    void actNextExecute();
    void actPriorExecute();

    // Position timer and seek bar.
    void Timer1Timer();
    void zelTrackBar1MouseDown();
    void zelTrackBar1MouseUp();

    // End of track.
    void ApplicationEvents1Idle();
    void sbtnIsRepeatClick();

    // Playlist.
    void ScanFolder(const QString& folder);
    // The cursor moved onto a track: its title shows in the lyric label.
    void dxMemDataAfterScroll(const QString& title);

    // Lyrics.
    void zelTrackBar1Change();
    // The lyric label's font with its colour, as the settings store it.
    FontDescription LyricFont() const;
    void SetLyricFont(const FontDescription& font);
    // The reason shown without blocking: in the lyric line for a few
    // seconds, and under the play-state hint.
    void ShowNotice(const QString& message);
    bool IsNoticeShown() const { return noticeTimer_.isActive(); }

    // Volume and mute.
    void TrackBar1Change();
    void ToolButton5Click();
    void ToolButton9Click();
    void actMuteExecute();
    // Shows the system's volume and mute as they are now.
    void ShowSystemVolume();

    // Window commands.
    void actStayOnTopExecute();
    void sbtnFontClick();
    void sbtnHelpClick();
    void SpeedButton1Click();

    // Opening a folder.
    void actEjectExecute();
    // A folder or MP3 file given on the command line or by a second launch.
    void OpenFromCommandLine(const QString& target);
    // Shows the window in front of the others.
    void Raise();

    // Settings.
    void LoadSettings();
    void WriteDefaultSettings();
    void SaveSettings();

    // Clears a status picture and draws picture index of ImageList3 into it.
    void DrawStatus(QLabel* image, int index);
    void ClearStatus(QLabel* image);

    // Runs a handler at the edge of the event loop: an error it raises is
    // shown in the error box and the program goes on.
    template <typename Handler> void Guarded(Handler&& handler);

protected:
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void MoveToCentre(); // on the primary screen, by the window's full size
    void ConnectHandlers();
    void ConnectPlayer();
    QAction* MakeAction(const QString& hint, const QKeySequence& shortcut);
    ToolBarKey* MakeKey(int x, int picture, const QString& hint);
    QToolButton* MakeSpeedButton(const QRect& place, const char* glyph, const QString& hint);
    // Binds a signal to a handler through the error edge; nothing runs once the window has closed.
    template <typename Sender, typename Signal>
    void Bind(Sender* sender, Signal signal, void (TForm1::*handler)());
    void ReportError(const QString& message);

    // What the core's signals show.
    void ShowState(PlayState state);
    void ShowTrack(const QString& title, qint64 length);
    void ShowRow(int row, int count);
    void ShowRepeat(bool on);
    void ShowLyricLine();
    // Draws the sung part and the scroll of the line of the moment.
    void AnimateLyric();
    void ShowMute(bool muted);
    void SetStateHint(const QString& text);
    void EndNotice();

    Platform platform_;
    std::unique_ptr<Player> player_;
    IdleHook* idleHook_;
    TColor lyricColor_ = 0xFFFFFF;
    QString stateHint_;
    QString notice_;
    QTimer noticeTimer_;
    // Frames of the karaoke colour and of a long line's scroll, only while one moves.
    QTimer lyricFrames_;
    bool shown_ = false;
    bool closed_ = false;
};

template <typename Handler> void TForm1::Guarded(Handler&& handler)
{
    try {
        handler();
    } catch (const AppError& error) {
        ReportError(error.message());
    } catch (const std::exception& error) {
        ReportError(QString::fromLocal8Bit(error.what()));
    }
}

template <typename Sender, typename Signal>
void TForm1::Bind(Sender* sender, Signal signal, void (TForm1::*handler)())
{
    connect(sender, signal, this, [this, handler] {
        if (!closed_)
            Guarded([this, handler] { (this->*handler)(); });
    });
}
