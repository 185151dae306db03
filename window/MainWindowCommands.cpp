// SPDX-License-Identifier: GPL-3.0-or-later
// Stay on top, the lyric font, the about box and the close button.
#include "desktop/KWinKeepAbove.h"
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
    keepsOnTop = pin;
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Qt hides a window whose flags change: show it again, in front.
        setWindowFlag(Qt::WindowStaysOnTopHint, pin);
        if (pin)
            move(primaryScreen().x() + primaryScreen().width() - 420, primaryScreen().y() + 21);
        else
            moveToCentre();
        show();
        raise();
        activateWindow();
        return;
    }
    // A Wayland compositor places windows itself, and keeps none above the
    // others for a program that asks; KWin does for a script of ours.
    // Where no KWin answers it is said once, not left to seem done.
    if (!keepAbove_) {
        keepAbove_ = new KWinKeepAbove(this);
        connect(keepAbove_, &KWinKeepAbove::done, this, [this](bool ran) {
            if (ran || !keepsOnTop || onTopRefusalTold_)
                return;
            onTopRefusalTold_ = true;
            showNotice(tr("This desktop does not let a program keep itself on top"));
        });
    }
    keepAbove_->keepAbove(windowTitle(), pin);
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
    const QString home = QStringLiteral(ORVEL_HOMEPAGE);
    const QStringList paragraphs{
        tr("Orvel is free software: use it freely, and share it with your friends."),
        tr("Made by the Orvel developers."),
        tr("Version %1. Home page, and where to report a problem: %2")
            .arg(QStringLiteral(ORVEL_VERSION), home),
        tr("Licence: GNU General Public License, version 3 or later (GPL-3.0-or-later)."),
        tr("Keys: Space play or pause, Left and Right seek 5 s, Up and Down or + and - volume, "
           "N next, P previous, O open folder, Shift+O open a playlist, A add files to the "
           "queue, Ctrl+S save the queue, S shuffle, R repeat, F2 keep on top, F8 mute, [ and ] "
           "lyrics 0.1 s sooner or later, D desktop lyrics, L search lyrics, T time the lyrics, "
           "J the track list, B the library, K the lyrics panel, ? or F1 this box. Mouse wheel: "
           "volume. Right "
           "click: the menu."),
        globalShortcuts_->status(),
    };
    // Rich text, so that the address is a link and never broken in two.
    QString text;
    for (const QString& paragraph : paragraphs)
        text += QStringLiteral("<p>") + paragraph.toHtmlEscaped() + QStringLiteral("</p>");
    text.replace(home.toHtmlEscaped(),
                 QStringLiteral("<a href=\"%1\" style=\"white-space: nowrap\">%1</a>")
                     .arg(home.toHtmlEscaped()));
    QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::RichText);
    box.setTextInteractionFlags(Qt::TextBrowserInteraction);
    box.exec();
}

void MainWindow::closeClicked()
{
    close();
}
