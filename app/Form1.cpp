/*
 * Builds the player window's data and actions, then runs its lifecycle handlers. Construction ends
 * in FormCreate, the first show runs FormShow and the first close runs FormClose, which drops the
 * media player. These calls go through Guarded, so an AppError or standard exception ends in
 * ReportError instead of leaving the Qt event.
 */
#include "Form1.h"

#include "Application.h"
#include "IdleHook.h"

#include <QCloseEvent>
#include <QCoreApplication>

TForm1::TForm1(Platform platform, QWidget* parent)
    : QWidget(parent), dxMemData({QStringLiteral("FileName"), QStringLiteral("FileName2")},
                                 QStringLiteral("FileName")),
      dxMemData2({QStringLiteral("ID"), QStringLiteral("Desc")}, QStringLiteral("ID")),
      platform_(std::move(platform)), idleHook_(new IdleHook(this))
{
    setWindowTitle(ApplicationTitle);
    setFixedSize(420, 123);

    dxMemData2.Open();
    Timer1.setInterval(90);

    actPlay = MakeAction(QStringLiteral("撥放"), {});
    actStop = MakeAction(QStringLiteral("停止"), {});
    actPrior = MakeAction(QStringLiteral("上一個"), {});
    actNext = MakeAction(QStringLiteral("下一個"), {});
    actPause = MakeAction(QStringLiteral("暫停"), {});
    actMute = MakeAction(QStringLiteral("靜音"), QKeySequence(Qt::Key_F8));
    actEject = MakeAction(QStringLiteral("開啟資料夾"), {});
    actStayOnTop = MakeAction(QStringLiteral("讓視窗保持在最上方"), QKeySequence(Qt::Key_F2));

    // If making the audio output throws, the window is still constructed and MediaPlayer stays
    // null.
    Guarded([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

QAction* TForm1::MakeAction(const QString& hint, const QKeySequence& shortcut)
{
    auto* action = new QAction(this);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    action->setShortcut(shortcut);
    // Window-wide, whichever control has the focus.
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    return action;
}

void TForm1::ReportError(const QString& message)
{
    if (platform_.showError)
        platform_.showError(message);
}

void TForm1::FormCreate()
{
    IniFileName = QCoreApplication::applicationDirPath() + QStringLiteral("/Orvel.ini");
    // The leading :: names the class, since inside TForm1 the member MediaPlayer hides it.
    MediaPlayer = std::make_unique<::MediaPlayer>(platform_.makeAudioOutput());
}

void TForm1::FormShow()
{
}

void TForm1::FormClose()
{
    MediaPlayer.reset();
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (shown_)
        return;
    // Set before the handler runs, so a later show never repeats FormShow, even after an error.
    shown_ = true;
    Guarded([this] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        // From here on, handlers connected through Bind do nothing, so a late signal cannot bring
        // them to the released MediaPlayer.
        closed_ = true;
        Guarded([this] { FormClose(); });
    }
    event->accept();
}
