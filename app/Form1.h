#pragma once

#include "Platform.h"
#include "playback/MediaPlayer.h"
#include "playlist/MemData.h"

#include <QAction>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <memory>

class IdleHook;

// The player's one window. It owns every component and holds the state the
// subsystems share; its handlers are defined in the folder of the subsystem
// they belong to.
class TForm1 : public QWidget {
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

    // Components.
    MemData dxMemData;  // playlist, sorted on the title
    MemData dxMemData2; // lyric lines, sorted on the time key
    QTimer Timer1;
    QAction* actPlay;
    QAction* actStop;
    QAction* actPrior;
    QAction* actNext;
    QAction* actPause;
    QAction* actMute;
    QAction* actEject;
    QAction* actStayOnTop;

    // Lifecycle.
    void FormCreate();
    void FormShow();
    void FormClose();

    // Runs a handler at the edge of the event loop: an error it raises is
    // shown in the error box and the program goes on.
    template <typename Handler> void Guarded(Handler&& handler);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* MakeAction(const QString& hint, const QKeySequence& shortcut);
    void ReportError(const QString& message);

    Platform platform_;
    IdleHook* idleHook_;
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
