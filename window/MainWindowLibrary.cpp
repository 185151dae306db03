// SPDX-License-Identifier: GPL-3.0-or-later
// The library's commands: its window (B), its folders, and the plays it
// counts as tracks are heard.
#include "library/Library.h"
#include "settings/LibrarySettings.h"
#include "window/LibraryFoldersDialog.h"
#include "window/LibraryWindow.h"
#include "window/MainWindow.h"
#include "window/WindowPlacement.h"

void MainWindow::makeLibraryActions()
{
    libraryAction = makeAction(tr("Library"), QKeySequence(Qt::Key_B));
    libraryFoldersAction = makeAction(tr("Library folders…"), {});
}

void MainWindow::connectLibrary()
{
    bind(libraryAction, &QAction::triggered, &MainWindow::toggleLibrary);
    bind(libraryFoldersAction, &QAction::triggered, &MainWindow::chooseLibraryFolders);
    library_ = std::make_unique<Library>();
    connect(library_.get(), &Library::notice, this, &MainWindow::showNotice);
    // A play counts once half the track (or four minutes) was heard.
    connect(player_.get(), &Player::trackChanged, this,
            [this](const QString&, const QString&, qint64 length) {
                heard_.start(length);
                heardKey_ = player_->currentTrack().key;
            });
    connect(player_.get(), &Player::seeked, this, [this](qint64 ms) { heard_.seeked(ms); });
    // Lyrics that came while the track played (the lookup's answer) are
    // searched from now on; the scan read what the track had before.
    connect(player_.get(), &Player::lyricsChanged, this, [this] {
        // None shown is no answer: what the track has stays searched.
        if (!library_->isStarted() || player_->currentId() == kNoTrackId || !player_->hasLyrics())
            return;
        std::vector<LibraryLyricLine> lines;
        for (const LyricRow& row : player_->lyrics().timeline().rows())
            lines.push_back({row.time, row.words()});
        library_->setLyrics(player_->currentTrack().key, lines);
    });
    connect(player_.get(), &Player::positionChanged, this, [this](qint64 ms) {
        if (heard_.reached(ms)) {
            library_->notePlayed(heardKey_);
            trackHeard();
        }
    });
}

QString MainWindow::libraryFile() const
{
    return platform_.settingsFolder.isEmpty()
               ? Library::defaultPath()
               : platform_.settingsFolder + QStringLiteral("/library.sqlite");
}

void MainWindow::startLibrary()
{
    if (!libraryFolders_.isEmpty())
        library_->start(libraryFile(), libraryFolders_);
}

void MainWindow::chooseLibraryFolders()
{
    // The first time, the user's music folder is offered.
    const QString offered = libraryInFile_ ? QString() : LibrarySettings::musicFolder();
    LibraryFoldersDialog dialog(libraryFolders_, offered, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    libraryFolders_ = dialog.folders();
    updateMusicFolders();
    libraryInFile_ = true;
    saveSettings();
    if (library_->isStarted())
        library_->setFolders(libraryFolders_);
    else
        startLibrary();
}

void MainWindow::toggleLibrary()
{
    if (auto* open = findChild<LibraryWindow*>()) {
        open->close();
        return;
    }
    if (!libraryInFile_)
        chooseLibraryFolders();
    auto* window = new LibraryWindow(*library_, *player_, covers_.get(), this);
    placeBeside(window, this);
    window->show();
    // The search takes the keys at once, as the user asked for the library.
    window->activateWindow();
}
