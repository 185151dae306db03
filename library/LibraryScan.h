// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LibraryStore.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// How a track's file was when the library last read it.
struct KnownFile {
    qint64 size = -1;
    qint64 modifiedNs = 0;
    quint64 inode = 0;
};

// What a library folder holds now against what the library knew of it.
struct LibraryScanResult {
    std::vector<LibraryTrack> found; // new or changed tracks, their tags read
    QStringList gone;                // keys known below the folder and not there now
    // Known keys whose file is there under another name (the same inode and
    // size): the new key, whose track is in found, takes the old one's data.
    std::vector<std::pair<QString, QString>> moved;
    QStringList unreadable;     // why each folder that cannot be read was passed over
    int files = 0;              // sound files seen, changed or not
    int read = 0;               // of them, read again
    bool folderMissing = false; // the folder itself is not there (an unplugged drive)
};

// Walks folder and every folder below it (a folder reached twice, through
// links, once), with every format and cue sheet the folder scan reads. A
// track whose file has the size and time known is not read again. stopped
// is asked between folders; progress is told the files seen so far.
LibraryScanResult scanLibraryFolder(const QString& folder, const QHash<QString, KnownFile>& known,
                                    const std::function<bool()>& stopped = {},
                                    const std::function<void(int files)>& progress = {});
