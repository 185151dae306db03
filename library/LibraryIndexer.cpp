// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibraryIndexer.h"

#include "FolderWatch.h"
#include "LibraryCatalog.h"
#include "LibraryScan.h"
#include "base/LocalPath.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <malloc.h>

namespace
{
QString words(const char* text)
{
    return QCoreApplication::translate("LibraryIndexer", text);
}

constexpr int kRetryMs = 60 * 1000;
constexpr qint64 kBackupAgeMs = 24 * 3600 * 1000;
constexpr int kProgressEveryMs = 200;

bool liesBelow(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}
} // namespace

LibraryIndexer::LibraryIndexer(std::shared_ptr<std::atomic<bool>> stopping)
    : stopping_(std::move(stopping))
{
    // Children, so that they move with it to its thread.
    settle_.setParent(this);
    retry_.setParent(this);
    settle_.setSingleShot(true);
    connect(&settle_, &QTimer::timeout, this, &LibraryIndexer::takeChanges);
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &LibraryIndexer::scanAll);
}

LibraryIndexer::~LibraryIndexer() = default;

void LibraryIndexer::open(const QString& path)
{
    QString message;
    const LibraryStore::Opening opening = store_.open(path, &message);
    open_ = opening != LibraryStore::Opening::Failed;
    rebuilt_ = opening == LibraryStore::Opening::Rebuilt;
    emit opened(opening, message);
    if (!open_)
        return;
    watcher_ = new FolderWatch(this);
    connect(watcher_, &FolderWatch::folderChanged, this, &LibraryIndexer::folderChanged);
    connect(watcher_, &FolderWatch::overflowed, this, &LibraryIndexer::scanAll);
    backUpWhenDue();
    publish();
}

void LibraryIndexer::setFolders(const QStringList& folders)
{
    folders_ = folders;
    if (!open_)
        return;
    // Tracks of a folder taken out of the library leave it.
    QStringList out;
    const QHash<QString, KnownFile> known = store_.knownFiles();
    for (auto it = known.constBegin(); it != known.constEnd(); ++it) {
        const QString path = trackKeyParts(it.key()).path;
        if (std::none_of(folders_.begin(), folders_.end(),
                         [&](const QString& folder) { return liesBelow(path, folder); }))
            out << it.key();
    }
    QString reason;
    if (!out.isEmpty() && !store_.remove(out, &reason))
        emit notice(words("The library could not be changed: %1").arg(reason));
    watcher_->forgetAll();
    scanAll();
}

void LibraryIndexer::scanAll()
{
    if (!open_)
        return;
    retry_.stop();
    changed_.clear();
    QString fault;
    for (const QString& folder : std::as_const(folders_)) {
        if (!scan(folder, true, &fault) || *stopping_)
            break;
    }
    if (fault.isEmpty() && rebuilt_ && !*stopping_) {
        // Rebuilt from the folders: the play counts come back from the backup.
        rebuilt_ = false;
        QString reason;
        if (QFileInfo::exists(store_.backupPath()) &&
            !store_.takeUserDataFrom(store_.backupPath(), &reason))
            emit notice(words("The play counts could not be taken from the library's backup %1: %2")
                            .arg(store_.backupPath(), reason));
    }
    publish();
}

bool LibraryIndexer::scan(const QString& folder, bool whole, QString* fault)
{
    const QHash<QString, KnownFile> known = store_.knownFiles();
    // Files, as the walk counts them: a cue sheet's image once.
    int aboutFiles = 0;
    for (auto it = known.constBegin(); it != known.constEnd(); ++it) {
        const TrackKeyParts parts = trackKeyParts(it.key());
        if (parts.place <= 1 && liesBelow(parts.path, folder))
            ++aboutFiles;
    }
    const auto stopped = [this, fault] { return *stopping_ || !fault->isEmpty(); };
    if (aboutFiles == 0 && whole)
        aboutFiles = countLibraryFiles(folder, stopped);
    QElapsedTimer told;
    told.start();
    LibraryScanCalls calls;
    calls.stopped = stopped;
    calls.progress = [&](int files) {
        if (told.elapsed() >= kProgressEveryMs) {
            told.restart();
            emit progress(files, std::max(aboutFiles, files));
        }
    };
    QElapsedTimer shown;
    shown.start();
    calls.take = [&](std::vector<LibraryTrack>&& tracks) {
        QString reason;
        if (fault->isEmpty() && !store_.put(tracks, &reason))
            *fault = reason;
        // The library fills as the user watches, not all at the end.
        if (fault->isEmpty() && shown.elapsed() >= shownEveryMs_) {
            publish(true);
            shown.restart();
        }
    };
    const LibraryScanResult result = scanLibraryFolder(folder, known, calls);
    for (const QString& walked : result.folders) {
        QString reason;
        if (!watcher_->watch(walked, &reason) && !warned_.contains(QStringLiteral("watch"))) {
            warned_.insert(QStringLiteral("watch"));
            emit notice(words("Not every library folder can be watched (%1): changes below \"%2\" "
                              "show at the next start")
                            .arg(reason, readablePath(walked)));
        }
    }
    for (const QString& unreadable : result.unreadable) {
        if (!warned_.contains(unreadable)) {
            warned_.insert(unreadable);
            emit notice(unreadable);
        }
    }
    if (result.folderMissing && whole && !warned_.contains(folder)) {
        warned_.insert(folder);
        emit notice(words("The library folder \"%1\" is not there: its tracks are kept until it is")
                        .arg(readablePath(folder)));
    }
    QString reason;
    if (fault->isEmpty()) {
        for (const auto& [from, to] : result.moved) {
            if (!store_.takeUserData(from, to, &reason)) {
                *fault = reason;
                break;
            }
        }
    }
    if (fault->isEmpty() && !result.gone.isEmpty() && !store_.remove(result.gone, &reason))
        *fault = reason;
    if (!fault->isEmpty()) {
        // A full disk: what is stored stays; the scan goes on later from there.
        emit notice(words("The library could not be stored (%1): its scan waits, and goes on in a "
                          "minute from where it stopped")
                        .arg(*fault));
        retry_.start(kRetryMs);
        return false;
    }
    emit progress(result.files, result.files);
    return true;
}

void LibraryIndexer::folderChanged(const QString& folder)
{
    if (changed_.isEmpty())
        firstChange_.start();
    changed_.insert(folder);
    // A burst (an album copied in) is taken once it settles, or once it has
    // gone on for long enough that what came first must show.
    if (firstChange_.elapsed() + kSettleMs >= kLongestWaitMs)
        settle_.start(std::max<qint64>(0, kLongestWaitMs - firstChange_.elapsed()));
    else
        settle_.start(kSettleMs);
}

void LibraryIndexer::takeChanges()
{
    if (!open_ || changed_.isEmpty())
        return;
    // Each folder once, the ones below another taken with it.
    QStringList folders(changed_.begin(), changed_.end());
    changed_.clear();
    std::sort(folders.begin(), folders.end());
    QStringList top;
    for (const QString& folder : folders) {
        if (top.isEmpty() || !liesBelow(folder, top.back()))
            top << folder;
    }
    QString fault;
    for (const QString& folder : std::as_const(top)) {
        if (!scan(folder, false, &fault) || *stopping_)
            break;
    }
    publish();
}

void LibraryIndexer::publish(bool still)
{
    if (*stopping_)
        return;
    catalog_ = std::make_shared<const LibraryCatalog>(catalogOf(store_.catalogTracks()));
    emit scanned(catalog_, still);
    // What a pass freed goes back to the system, not kept by this thread's heap.
    malloc_trim(0);
}

void LibraryIndexer::backUpWhenDue()
{
    // Not over a backup whose play counts a rebuilt library still needs.
    if (rebuilt_)
        return;
    const QFileInfo backup(store_.backupPath());
    if (backup.exists() &&
        backup.lastModified().msecsTo(QDateTime::currentDateTime()) < kBackupAgeMs)
        return;
    QString reason;
    if (!store_.backUp(&reason))
        emit notice(words("The library could not be backed up: %1").arg(reason));
}

void LibraryIndexer::notePlayed(const QString& key, qint64 atMs)
{
    if (!open_)
        return;
    QString reason;
    if (!store_.notePlayed(key, atMs, &reason)) {
        emit notice(words("The play could not be counted: %1").arg(reason));
        return;
    }
    // The catalog as it was, with this one count: a copy shares its names,
    // and the whole library is not read again for a play.
    if (!catalog_)
        return;
    const auto place = catalog_->byKey.constFind(key);
    if (place == catalog_->byKey.constEnd() || *stopping_)
        return;
    auto counted = std::make_shared<LibraryCatalog>(*catalog_);
    CatalogTrack& track = counted->tracks[size_t(*place)];
    ++track.playCount;
    track.lastPlayedMs = atMs;
    catalog_ = std::move(counted);
    emit scanned(catalog_);
}

void LibraryIndexer::setLyrics(const QString& key, const std::vector<LibraryLyricLine>& lines)
{
    QString reason;
    if (open_)
        store_.setLyrics(key, lines, &reason); // a track outside the library has none to set
}
