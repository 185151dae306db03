#include "window/MainWindow.h"

#include "window/Application.h"
#include "window/IdleHook.h"
#include "Pictures.h"
#include "window/StatusPictures.h"
#include "base/LocalPath.h"
#include "settings/SettingsLocation.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWheelEvent>

TForm1::TForm1(Platform platform, QWidget* parent)
    : QWidget(parent), platform_(std::move(platform)),
      player_(std::make_unique<Player>(platform_.makeAudioOutput())), idleHook_(new IdleHook(this))
{
    setWindowTitle(ApplicationTitle);
    ImageList3 = StatusPictures();
    noticeTimer_.setSingleShot(true);
    noticeTimer_.setInterval(4000);
    lyricFrames_.setInterval(33);

    actPlay = MakeAction(tr("Play"), {});
    actStop = MakeAction(tr("Stop"), {});
    actPrior = MakeAction(tr("Previous"), {});
    actNext = MakeAction(tr("Next"), {});
    actPause = MakeAction(tr("Pause"), {});
    actMute = MakeAction(tr("Mute"), QKeySequence(Qt::Key_F8));
    actEject = MakeAction(tr("Open folder"), {});
    actStayOnTop = MakeAction(tr("Keep the window on top"), QKeySequence(Qt::Key_F2));
    actNext->setShortcut(Qt::Key_N);
    actPrior->setShortcut(Qt::Key_P);
    actEject->setShortcut(Qt::Key_O);
    actPlayPause = MakeAction(QString(), QKeySequence(Qt::Key_Space));
    actSeekBack = MakeAction(QString(), QKeySequence(Qt::Key_Left));
    actSeekForward = MakeAction(QString(), QKeySequence(Qt::Key_Right));
    actVolumeUp = MakeAction(QString(), QKeySequence(Qt::Key_Up));
    actVolumeUp->setShortcuts({QKeySequence(Qt::Key_Up), QKeySequence(Qt::Key_Plus)});
    actVolumeDown = MakeAction(QString(), QKeySequence(Qt::Key_Down));
    actVolumeDown->setShortcuts({QKeySequence(Qt::Key_Down), QKeySequence(Qt::Key_Minus)});

    // The controller's design values reach the system while the window is made.
    ssVolumeController1 = std::make_unique<TssVolumeController>(
        platform_.makeMixer ? platform_.makeMixer() : std::make_unique<NullMixer>());
    ssVolumeController1->SetMute(false);
    ssVolumeController1->SetVolume(20);
    ssVolumeController1->SetBalance(0);

    BuildControls();
    ConnectHandlers();
    connect(ssVolumeController1.get(), &TssVolumeController::Changed, this, [this] {
        if (!closed_)
            ShowSystemVolume();
    });
    Guarded([this] { FormCreate(); });
}

TForm1::~TForm1()
{
    // The core's signals must not reach a half-destroyed window.
    player_->disconnect(this);
}

QAction* TForm1::MakeAction(const QString& hint, const QKeySequence& shortcut)
{
    auto* action = new QAction(this);
    action->setToolTip(hint);
    action->setShortcut(shortcut);
    // Window-wide, whichever control has the focus.
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    return action;
}

void TForm1::ConnectHandlers()
{
    Bind(actPlay, &QAction::triggered, &TForm1::actPlayExecute);
    Bind(actStop, &QAction::triggered, &TForm1::actStopExecute);
    Bind(actPause, &QAction::triggered, &TForm1::actPauseExecute);
    Bind(actNext, &QAction::triggered, &TForm1::actNextExecute);
    Bind(actPrior, &QAction::triggered, &TForm1::actPriorExecute);
    Bind(zelTrackBar1, &QSlider::valueChanged, &TForm1::zelTrackBar1Change);
    Bind(zelTrackBar1, &TzelTrackBar::onMouseDown, &TForm1::zelTrackBar1MouseDown);
    Bind(zelTrackBar1, &TzelTrackBar::onMouseUp, &TForm1::zelTrackBar1MouseUp);
    Bind(idleHook_, &IdleHook::Idle, &TForm1::ApplicationEvents1Idle);
    Bind(sbtnIsRepeat, &QToolButton::clicked, &TForm1::sbtnIsRepeatClick);
    Bind(&noticeTimer_, &QTimer::timeout, &TForm1::EndNotice);
    Bind(&lyricFrames_, &QTimer::timeout, &TForm1::AnimateLyric);
    Bind(TrackBar1, &QSlider::valueChanged, &TForm1::TrackBar1Change);
    Bind(ToolButton5, &QToolButton::clicked, &TForm1::ToolButton5Click);
    Bind(ToolButton9, &QToolButton::clicked, &TForm1::ToolButton9Click);
    Bind(actMute, &QAction::triggered, &TForm1::actMuteExecute);
    Bind(actPlayPause, &QAction::triggered, &TForm1::actPlayPauseExecute);
    Bind(actSeekBack, &QAction::triggered, &TForm1::actSeekBackExecute);
    Bind(actSeekForward, &QAction::triggered, &TForm1::actSeekForwardExecute);
    Bind(actVolumeUp, &QAction::triggered, &TForm1::ToolButton5Click);
    Bind(actVolumeDown, &QAction::triggered, &TForm1::ToolButton9Click);
    Bind(actStayOnTop, &QAction::triggered, &TForm1::actStayOnTopExecute);
    Bind(actEject, &QAction::triggered, &TForm1::actEjectExecute);
    Bind(sbtnFont, &QToolButton::clicked, &TForm1::sbtnFontClick);
    Bind(sbtnHelp, &QToolButton::clicked, &TForm1::sbtnHelpClick);
    Bind(SpeedButton1, &QToolButton::clicked, &TForm1::SpeedButton1Click);
    ConnectPlayer();
}

void TForm1::ConnectPlayer()
{
    Player* core = player_.get();
    connect(core, &Player::stateChanged, this, &TForm1::ShowState);
    connect(
        core, &Player::trackChanged, this,
        [this](const QString& title, const QString&, qint64 length) { ShowTrack(title, length); });
    connect(core, &Player::selectionChanged, this, &TForm1::dxMemDataAfterScroll);
    connect(core, &Player::rowChanged, this, &TForm1::ShowRow);
    connect(core, &Player::positionChanged, this,
            [this](qint64 ms) { zelTrackBar1->setValue(int(ms)); });
    connect(core, &Player::repeatChanged, this, &TForm1::ShowRepeat);
    connect(core, &Player::lyricLineChanged, this, &TForm1::ShowLyricLine);
    connect(core, &Player::errorRaised, this, &TForm1::ReportError);
    connect(core, &Player::notice, this, &TForm1::ShowNotice);
}

void TForm1::ReportError(const QString& message)
{
    if (platform_.showError)
        platform_.showError(message);
}

void TForm1::DrawStatus(QLabel* image, int index)
{
    ClearStatus(image);
    image->setPixmap(ImageList3.at(size_t(index)));
    image->resize(16, 16);
}

void TForm1::ClearStatus(QLabel* image)
{
    image->setPixmap(QPixmap());
}

void TForm1::FormCreate()
{
    IniFileName =
        platform_.settingsFolder.isEmpty()
            ? SettingsFilePath(QCoreApplication::applicationDirPath(),
                               QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
            : platform_.settingsFolder + QStringLiteral("/Orvel.ini");
    TrackBar1->setValue(ssVolumeController1->Volume());
    LoadSettings();
    DrawStatus(Image3, kPictureSoundOn);
}

void TForm1::FormShow()
{
    const QString folder = player_->CurrentDir();
    if (folder.isEmpty())
        return;
    ScanFolder(folder);
    if (!QFileInfo(folder).isDir())
        ShowNotice(tr("The folder \"%1\" is not there any more").arg(folder));
}

void TForm1::OpenFromCommandLine(const QString& target)
{
    if (!player_->Open(target))
        ShowNotice(tr("\"%1\" is neither a folder nor an MP3 file").arg(ReadablePath(target)));
}

void TForm1::Raise()
{
    show();
    raise();
    activateWindow();
}

void TForm1::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y() / 120;
    for (int i = 0; i < qAbs(steps); ++i)
        Guarded([this, steps] { steps > 0 ? ToolButton5Click() : ToolButton9Click(); });
    event->accept();
}

void TForm1::FormClose()
{
    if (player_->IsPlaying())
        actStopExecute();
    player_->ReleaseDevice();
    SaveSettings();
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    MoveToCentre();
    Guarded([this] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        closed_ = true;
        Guarded([this] { FormClose(); });
    }
    event->accept();
}
