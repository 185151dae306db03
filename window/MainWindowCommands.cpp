// Stay on top, the lyric font, the about box and the close button.
#include "settings/LyricFont.h"
#include "window/Application.h"
#include "window/LyricFontDialog.h"
#include "window/MainWindow.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace
{
QRect primaryScreen()
{
    return QGuiApplication::primaryScreen()->geometry();
}
} // namespace

void MainWindow::moveToCentre()
{
    const QRect screen = primaryScreen();
    const QSize window = frameGeometry().size();
    move(screen.x() + (screen.width() - window.width()) / 2,
         screen.y() + (screen.height() - window.height()) / 2);
}

void MainWindow::toggleStayOnTop()
{
    const bool pin = !keepsOnTop;
    // Qt hides a window whose flags change: show it again, in front.
    setWindowFlag(Qt::WindowStaysOnTopHint, pin);
    if (pin)
        move(primaryScreen().x() + primaryScreen().width() - 420, primaryScreen().y() + 21);
    else
        moveToCentre();
    show();
    raise();
    activateWindow();
    keepsOnTop = pin;
}

void MainWindow::chooseLyricFont()
{
    LyricFontDialog dialog(lyricLabel->font(), lyricColor_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    setLyricFont(describeFont(dialog.selectedFont(), dialog.selectedColor()));
}

void MainWindow::showAbout()
{
    // One arg call for both: neither may bring a "%1" of its own.
    QMessageBox box(QMessageBox::NoIcon, kApplicationTitle,
                    tr("Orvel is free software: use it freely, and share it with your "
                       "friends.\n\n"
                       "Made by the Orvel developers.\n\n"
                       "Version %1. Home page, and where to report a problem: %2\n\n"
                       "Keys: Space play or pause, Left and Right seek 5 s, Up and Down or + and "
                       "- volume, N next, P previous, O open folder, F2 keep on top, F8 mute. "
                       "Mouse wheel: volume.")
                        .arg(QStringLiteral(ORVEL_VERSION), QStringLiteral(ORVEL_HOMEPAGE)),
                    QMessageBox::Ok, this);
    box.exec();
}

void MainWindow::closeClicked()
{
    close();
}
