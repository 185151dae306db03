// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LibraryStore.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// What a library folder holds now against what the library knew of it.
struct LibraryScanResult {
    std::vector<LibraryTrack> found; // new or changed tracks, their tags read (unless taken)
    QStringList gone;                // keys known below the folder and not there now
    // Known keys whose file is there under another name (the same inode and
    // size): the new key, whose track is in found, takes the old one's data.
    std::vector<std::pair<QString, QString>> moved;
    QStringList folders;        // every folder walked (to be watched)
    QStringList unreadable;     // why each folder that cannot be read was passed over
    int files = 0;              // sound files seen, changed or not (an image with a sheet once)
    int read = 0;               // of them, read again
    bool folderMissing = false; // the folder itself is not there (an unplugged drive)
};

// What a scan asks and tells as it goes, each optional: stopped is asked
// between folders; progress is told the files seen so far; take is handed
// each folder's new and changed tracks (then found stays empty), so that
// they are stored as the walk goes and a scan cut short keeps them.
struct LibraryScanCalls {
    std::function<bool()> stopped;
    std::function<void(int files)> progress;
    std::function<void(std::vector<LibraryTrack>&& tracks)> take;
};

// Walks folder and every folder below it (a folder reached twice, through
// links, once), with every format and cue sheet the folder scan reads. A
// track whose file has the size and time known is not read again. Its
// names, length and lyrics (its lyrics file, its tag's, the lookup's cache)
// are read. A walk stopped says nothing of what is gone.
LibraryScanResult scanLibraryFolder(const QString& folder, const QHash<QString, KnownFile>& known,
                                    const LibraryScanCalls& calls = {});

// The sound files below folder, by their names alone (nothing is opened):
// how far a first scan has to go.
int countLibraryFiles(const QString& folder, const std::function<bool()>& stopped = {});
