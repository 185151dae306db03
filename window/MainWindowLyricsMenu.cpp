// The lyrics' own commands: their timing, online lookup, saving them beside
// the track; and the window's menu that holds them.
#include "base/PathText.h"
#include "window/MainWindow.h"

#include <QContextMenuEvent>
#include <QMessageBox>

namespace
{
constexpr qint64 kTimingStepMs = 100;
} // namespace

void MainWindow::showLyricsSooner()
{
    player_->lyrics().showSooner(kTimingStepMs);
}

void MainWindow::showLyricsLater()
{
    player_->lyrics().showSooner(-kTimingStepMs);
}

void MainWindow::toggleOnlineLyrics()
{
    player_->lyrics().setOnline(onlineLyricsAction->isChecked());
    saveSettings();
}

void MainWindow::saveLyricsBeside()
{
    TrackLyrics& lyrics = player_->lyrics();
    if (!lyrics.canSaveBeside())
        return;
    QString error;
    bool replace = false;
    if (pathExists(lyrics.besidePath())) {
        replace =
            QMessageBox::question(
                this, windowTitle(),
                tr("\"%1\" already exists. Replace it?").arg(fileNamePart(lyrics.besidePath())),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
        if (!replace)
            return;
    }
    if (!lyrics.saveBeside(replace, &error))
        reportError(error);
}

QMenu* MainWindow::makeContextMenu()
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    onlineLyricsAction->setChecked(player_->lyrics().isOnline());
    saveLyricsAction->setEnabled(player_->lyrics().canSaveBeside());
    for (QAction* action :
         {onlineLyricsAction, saveLyricsAction, lyricsSoonerAction, lyricsLaterAction}) {
        action->setText(action->toolTip());
        menu->addAction(action);
    }
    menu->insertSeparator(lyricsSoonerAction);
    return menu;
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event)
{
    makeContextMenu()->popup(event->globalPos());
}
