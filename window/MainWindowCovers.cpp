// SPDX-License-Identifier: GPL-3.0-or-later
// Covers: the playing track's looked at again as it starts, the next one's
// ahead of it, so that the panel and the desktop's media controls have it
// as the track begins.
#include "covers/Covers.h"
#include "window/MainWindow.h"

void MainWindow::connectCovers()
{
    covers_ = std::make_unique<Covers>(coverCacheFolder());
    updateMusicFolders();
    const auto refresh = [this] {
        const bool playing = player_->state() != PlayState::Stopped;
        covers_->refresh(playing ? player_->currentTrack() : player_->trackToPlay());
        if (playing)
            covers_->refresh(player_->trackOf(player_->followingId()));
    };
    connect(player_.get(), &Player::trackChanged, this, [this, refresh] {
        updateMusicFolders();
        refresh();
    });
    connect(player_.get(), &Player::selectionChanged, this, refresh);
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
