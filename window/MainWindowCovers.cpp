// SPDX-License-Identifier: GPL-3.0-or-later
// Covers: kept up with what plays, in the user's cache folder.
#include "covers/Covers.h"
#include "covers/PlayingCovers.h"
#include "window/MainWindow.h"

void MainWindow::connectCovers()
{
    covers_ = std::make_unique<Covers>(coverCacheFolder());
    // The folder played is where links to a picture may lead, before the
    // track's cover is looked for.
    connect(player_.get(), &Player::trackChanged, this, &MainWindow::updateMusicFolders);
    followPlay(*covers_, *player_);
    updateMusicFolders();
}

QString MainWindow::coverCacheFolder() const
{
    return platform_.settingsFolder.isEmpty()
               ? CoverDiskCache::defaultFolder()
               : platform_.settingsFolder + QStringLiteral("/covers");
}

void MainWindow::updateMusicFolders()
{
    // Links to a picture may lead anywhere in the user's music.
    QStringList folders = libraryFolders_;
    if (!player_->currentDir().isEmpty())
        folders << player_->currentDir();
    covers_->setMusicFolders(folders);
}
