// SPDX-License-Identifier: GPL-3.0-or-later
#include "Library.h"

#include "LibraryIndexer.h"

#include <QDateTime>
#include <QStandardPaths>
#include <QThread>

#include <malloc.h>

// Keeps the library's slow work on a thread of its own and hands its results to the owner's
// thread. start() makes the indexer and sends it open, then setFolders; later requests reach it as
// queued calls too, and its signals come back as queued ones that update the state the getters
// return. Searches and record lookups skip that queue: they use a second database connection, made
// once the indexer reports the database open, and find nothing before then. Plays and lyrics given
// before start() are dropped.
QString Library::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/orvel/library.sqlite");
}

Library::Library(QObject* parent) : QObject(parent)
{
    // Queued calls copy their arguments through Qt's meta-type system, so the types that cross
    // between the threads are registered before any connection is made.
    qRegisterMetaType<std::shared_ptr<const LibraryCatalog>>();
    qRegisterMetaType<LibraryStore::Opening>();
    qRegisterMetaType<std::vector<LibraryLyricLine>>();
}

Library::~Library()
{
    if (!thread_)
        return;
    // A scan stops between two folders; what it stored stays.
    *stopping_ = true;
    // quit() takes effect only when the indexer's running slot returns, hence the flag set first.
    // The wait is needed because a QThread must not be destroyed while it runs.
    thread_->quit();
    thread_->wait();
}

void Library::start(const QString& path, const QStringList& folders)
{
    if (started_)
        return;
    started_ = true;
    path_ = path;
    folders_ = folders;
    thread_ = new QThread(this);
    thread_->setObjectName(QStringLiteral("library"));
    indexer_ = new LibraryIndexer(stopping_);
    indexer_->moveToThread(thread_);
    // The indexer has no parent, as moveToThread requires, so this is what frees it: on its own
    // thread, where its timers live, before wait() returns.
    connect(thread_, &QThread::finished, indexer_, &QObject::deleteLater);
    connect(indexer_, &LibraryIndexer::opened, this,
            [this](LibraryStore::Opening opening, const QString& message) {
                if (!message.isEmpty())
                    emit notice(message);
                if (opening == LibraryStore::Opening::Failed)
                    return;
                // The window's own connection: WAL lets it read while the scan
                // writes. The indexer has checked the file: no check here.
                reader_ = std::make_unique<LibraryStore>(QStringLiteral("library-reader"));
                QString readerMessage;
                if (!reader_->openChecked(path_, &readerMessage)) {
                    emit notice(readerMessage);
                    reader_.reset();
                }
            });
    connect(indexer_, &LibraryIndexer::progress, this, [this](int files, int about) {
        // A report of 300 files of 500 means a scan goes on; the closing report of a folder has
        // both numbers equal, 500 of 500, and clears this.
        scanning_ = files < about;
        filesSeen_ = files;
        aboutFiles_ = about;
        emit progressed(files, about);
    });
    connect(indexer_, &LibraryIndexer::scanned, this,
            [this](std::shared_ptr<const LibraryCatalog> catalog, bool still) {
                // Replaced, not changed: whoever still holds the catalog before can go on reading
                // it.
                catalog_ = std::move(catalog);
                // The catalog before was made on the library's thread: its
                // memory goes back to the system, not kept by that thread's heap.
                malloc_trim(0);
                // True for a catalog sent midway through a scan, so that the window can show it
                // and still tell that more comes.
                scanning_ = still;
                emit changed();
            });
    connect(indexer_, &LibraryIndexer::notice, this, &Library::notice);
    thread_->start(QThread::IdlePriority);
    // Queued calls to one object run in the order they were made: the database is open before
    // setFolders needs it to scan.
    QMetaObject::invokeMethod(indexer_, "open", Qt::QueuedConnection, Q_ARG(QString, path));
    QMetaObject::invokeMethod(indexer_, "setFolders", Qt::QueuedConnection,
                              Q_ARG(QStringList, folders));
}

void Library::setFolders(const QStringList& folders)
{
    // Before start() the list is only kept here, and start() replaces it with its own.
    folders_ = folders;
    if (indexer_)
        QMetaObject::invokeMethod(indexer_, "setFolders", Qt::QueuedConnection,
                                  Q_ARG(QStringList, folders));
}

std::vector<LibrarySearchHit> Library::search(const QString& typed, int limit) const
{
    return reader_ ? reader_->search(typed, limit) : std::vector<LibrarySearchHit>{};
}

std::vector<Track> Library::recordsOf(const std::vector<QString>& keys) const
{
    std::vector<Track> records;
    if (!reader_)
        return records;
    records.reserve(keys.size());
    for (const QString& key : keys) {
        // A missing key leaves no gap: of three keys with the second unknown, the third's track is
        // at place 1, so places in the result need not match those in keys.
        if (std::optional<LibraryTrack> stored = reader_->trackOfKey(key))
            records.push_back(std::move(stored->track));
    }
    return records;
}

void Library::notePlayed(const QString& key)
{
    // The time is taken here, not in the indexer, since the call may wait in the queue until a
    // long scan ends.
    if (indexer_)
        QMetaObject::invokeMethod(indexer_, "notePlayed", Qt::QueuedConnection, Q_ARG(QString, key),
                                  Q_ARG(qint64, QDateTime::currentMSecsSinceEpoch()));
}

void Library::setLyrics(const QString& key, const std::vector<LibraryLyricLine>& lines)
{
    if (indexer_)
        QMetaObject::invokeMethod(indexer_, "setLyrics", Qt::QueuedConnection, Q_ARG(QString, key),
                                  Q_ARG(std::vector<LibraryLyricLine>, lines));
}
