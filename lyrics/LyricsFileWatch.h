// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/AtomicFile.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <optional>

// The lyrics file in use, watched while it shows: changed() once another
// program has saved it (an editor saves in several steps: told once they
// have settled). It also remembers the file as Orvel itself last wrote it,
// which is no other program's writing, however recent.
class LyricsFileWatch : public QObject
{
    Q_OBJECT
public:
    explicit LyricsFileWatch(QObject* parent = nullptr);

    // Watches path alone from now on (a file the user may not read is not
    // watched: asking only puts the system's refusal on standard error).
    void watch(const QString& path);
    void stop();
    // The watch on path again, where an editor that saves by renaming has
    // left it on the old file.
    void keepOn(const QString& path);
    // Orvel wrote path now.
    void wrote(const QString& path);
    // The file as Orvel last wrote it, if path is that file.
    std::optional<FileStamp> ownWrite(const QString& path) const;

signals:
    void changed();

private:
    QFileSystemWatcher watcher_;
    QTimer settled_;
    std::pair<QString, std::optional<FileStamp>> ownWrite_;
};
