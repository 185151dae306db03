// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricsFileWatch.h"

#include "base/LocalPath.h"
#include "base/PathText.h"

#include <unistd.h>

namespace
{
// An editor truncates, writes and renames: the file is read once it is quiet.
constexpr int kSettledMs = 100;
} // namespace

// Each notice from the watcher starts the timer anew, so notices at 0, 40 and 90 ms give one
// changed() at about 190 ms.
LyricsFileWatch::LyricsFileWatch(QObject* parent) : QObject(parent)
{
    settled_.setSingleShot(true);
    settled_.setInterval(kSettledMs);
    connect(&settled_, &QTimer::timeout, this, &LyricsFileWatch::changed);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, &settled_, qOverload<>(&QTimer::start));
}

void LyricsFileWatch::watch(const QString& path)
{
    // Stopping first also ends a wait still running, which would otherwise report the former
    // file's change as this one's.
    stop();
    if (::access(pathBytes(path).constData(), R_OK) == 0)
        watcher_.addPath(path);
}

void LyricsFileWatch::stop()
{
    settled_.stop();
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
}

void LyricsFileWatch::keepOn(const QString& path)
{
    // Qt stops watching a file once it is renamed or removed, so path is missing from files()
    // exactly when it must be added again.
    if (!watcher_.files().contains(path) && pathExists(path))
        watcher_.addPath(path);
}

void LyricsFileWatch::wrote(const QString& path)
{
    ownWrite_ = {path, fileStamp(path)};
}

std::optional<FileStamp> LyricsFileWatch::ownWrite(const QString& path) const
{
    // Only the latest write is remembered: wrote() for a second file makes the first one unknown
    // here.
    return ownWrite_.first == path ? ownWrite_.second : std::nullopt;
}
