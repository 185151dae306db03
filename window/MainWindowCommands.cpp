// Stay on top, the lyric font, the about box and the close button.
#include "window/Application.h"
#include "window/MainWindow.h"
#include "settings/LyricFont.h"
#include "window/LyricFontDialog.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace
{
QRect PrimaryScreen()
{
    return QGuiApplication::primaryScreen()->geometry();
}
} // namespace

void TForm1::MoveToCentre()
{
    const QRect screen = PrimaryScreen();
    const QSize window = frameGeometry().size();
    move(screen.x() + (screen.width() - window.width()) / 2,
         screen.y() + (screen.height() - window.height()) / 2);
}

void TForm1::actStayOnTopExecute()
{
    const bool pin = !IsStayOnTop;
    // Qt hides a window whose flags change: show it again, in front.
    setWindowFlag(Qt::WindowStaysOnTopHint, pin);
    if (pin)
        move(PrimaryScreen().x() + PrimaryScreen().width() - 420, PrimaryScreen().y() + 21);
    else
        MoveToCentre();
    show();
    raise();
    activateWindow();
    IsStayOnTop = pin;
}

void TForm1::sbtnFontClick()
{
    LyricFontDialog dialog(lblLyrics->font(), lyricColor_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    SetLyricFont(DescribeFont(dialog.SelectedFont(), dialog.SelectedColor()));
}

void TForm1::sbtnHelpClick()
{
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle,
                    tr("Orvel is free software: use it freely, and share it with your "
                       "friends.\n\n"
                       "Made by the Orvel developers.\n\n"
                       "When something goes wrong, report it as the project's README says.\n\n"
                       "Keys: Space play or pause, Left and Right seek 5 s, Up and Down or + and "
                       "- volume, N next, P previous, O open folder, F2 keep on top, F8 mute. "
                       "Mouse wheel: volume."),
                    QMessageBox::Ok, this);
    box.exec();
}

void TForm1::SpeedButton1Click()
{
    close();
}
