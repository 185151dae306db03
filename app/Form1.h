#pragma once

#include "Platform.h"
#include "ToolBarKey.h"
#include "lyrics/LyricTimeline.h"
#include "playback/MediaPlayer.h"
#include "playback/TzelTrackBar.h"
#include "playlist/MemData.h"
#include "settings/FontText.h"
#include "settings/IniFile.h"
#include "volume/TssVolumeController.h"
#include "window/TdxfShapedForm.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <array>
#include <memory>

class IdleHook;

// The player's one window. It owns every component and holds the state the
// subsystems share; its handlers are defined in the folder of the subsystem
// they belong to.
class TForm1 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm1(Platform platform, QWidget* parent = nullptr);
    ~TForm1() override;

    // Shared state, zero at creation.
    int FileCount = 0;
    QString IniFileName;
    QString SelectedFile;
    QString CurrentDir;
    QString CurrentTitle;
    QFileInfo SearchRec;
    bool IsRepeatOn = false;
    bool IsStayOnTop = false;
    bool IsPlaying = false;
    bool IsLoading = false;
    bool HasNext = false;
    std::unique_ptr<::MediaPlayer> MediaPlayer;
    std::unique_ptr<::IniFile> IniFile; // only while the settings are read or written
    // The file play last opened: next and previous find their place by it,
    // since two files may share a title.
    QString CurrentFile;

    // Controls, in creation order: the skin at the bottom, the rest over it.
    TdxfShapedForm* dxfShapedForm1;
    QToolButton* SpeedButton1;
    QLabel* lblTime;
    QLabel* lblLyrics;
    QLabel* lblFileCount;
    QLabel* Image1;
    QLabel* lblLength;
    QToolButton* sbtnStayOnTop;
    QLabel* lblVolumn;
    QToolButton* sbtnMute;
    QLabel* Image2;
    QToolButton* sbtnIsRepeat;
    QLabel* Image3;
    QToolButton* sbtnFont;
    QToolButton* sbtnHelp;
    QWidget* ToolBar1;
    ToolBarKey* ToolButton2;
    ToolBarKey* ToolButton7;
    ToolBarKey* ToolButton1;
    ToolBarKey* ToolButton6;
    ToolBarKey* ToolButton8;
    ToolBarKey* ToolButton4;
    QWidget* ToolButton3; // the separator
    ToolBarKey* ToolButton5;
    ToolBarKey* ToolButton9;
    TzelTrackBar* zelTrackBar1;
    QSlider* TrackBar1; // hidden: holds the user's volume level

    // Components.
    std::array<QPixmap, 8> ImageList1; // tool bar keys under the mouse
    std::array<QPixmap, 8> ImageList2; // tool bar keys at rest
    std::array<QPixmap, 6> ImageList3; // status pictures
    MemData dxMemData;  // playlist: FileName (title), FileName2 (path), sorted on the title
    MemData dxMemData2; // lyric rows: ID (time key), Desc (words), Time (ms), Line, sorted on ID
    QTimer Timer1;
    std::unique_ptr<TssVolumeController> ssVolumeController1;
    QAction* actPlay;
    QAction* actStop;
    QAction* actPrior;
    QAction* actNext;
    QAction* actPause;
    QAction* actMute;
    QAction* actEject;
    QAction* actStayOnTop;

    // The window's own hint: the play-state text every control without a
    // tooltip of its own shows.
    QString Hint() const { return toolTip(); }
    void SetHint(const QString& text) { setToolTip(text); }

    // Lifecycle.
    void FormCreate();
    void FormShow();
    void FormClose();

    // Transport.
    void actPlayExecute();
    void actStopExecute();
    void actPauseExecute();
    void actNextExecute();
    void actPriorExecute();

    // Position timer and seek bar.
    void Timer1Timer();
    void zelTrackBar1MouseDown();
    void zelTrackBar1MouseUp();

    // End of track.
    void ApplicationEvents1Idle();
    void sbtnIsRepeatClick();
    bool IsRepeatWaitPending() const { return repeatWait_.isActive(); }

    // Playlist.
    void ScanFolder(const QString& folder);
    void AddTrack(const QString& path);
    void dxMemDataAfterScroll();

    // Lyrics.
    void LoadLyrics(const QString& path);
    void zelTrackBar1Change();
    // The lyric label's font with its colour, as the settings store it.
    FontDescription LyricFont() const;
    void SetLyricFont(const FontDescription& font);

    // Volume and mute.
    void TrackBar1Change();
    void ToolButton5Click();
    void ToolButton9Click();
    void actMuteExecute();

    // Window commands.
    void actStayOnTopExecute();
    void sbtnFontClick();
    void sbtnHelpClick();
    void SpeedButton1Click();

    // Opening a folder.
    void actEjectExecute();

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
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void MoveToCentre(); // on the primary screen, by the window's full size
    void ConnectHandlers();
    QAction* MakeAction(const QString& hint, const QKeySequence& shortcut);
    ToolBarKey* MakeKey(int x, int picture, const QString& hint);
    QToolButton* MakeSpeedButton(const QRect& place, const char* glyph, const QString& hint);
    // Binds a signal to a handler through the error edge; nothing runs once the window has closed.
    template <typename Sender, typename Signal>
    void Bind(Sender* sender, Signal signal, void (TForm1::*handler)());
    void ReportError(const QString& message);
    void ShowStopped();
    void PlayOpenFailed(const QString& file);
    void StepAndPlay(void (MemData::*step)());

    Platform platform_;
    IdleHook* idleHook_;
    LyricTimeline lyricTimeline_;
    TColor lyricColor_ = 0xFFFFFF;
    // The pause before a folder plays again from its first row.
    QTimer repeatWait_;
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
