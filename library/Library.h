// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LibraryCatalog.h"
#include "LibraryStore.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>

class LibraryIndexer;
class QThread;

// The user's library, for the window: its folders, scanned and watched on a
// thread of its own at idle priority; what it holds (a catalog, made anew
// after each pass); its search; the plays it counts. Nothing here waits on
// the scan.
class Library : public QObject
{
    Q_OBJECT
public:
    // $XDG_DATA_HOME/orvel/library.sqlite
    static QString defaultPath();

    explicit Library(QObject* parent = nullptr);
    ~Library() override;

    // Opens the database at path (made, or moved aside when damaged) and
    // scans the folders; once only.
    void start(const QString& path, const QStringList& folders);
    bool isStarted() const { return started_; }
    void setFolders(const QStringList& folders);
    QStringList folders() const { return folders_; }

    // What the library held at the last pass; empty before the first.
    std::shared_ptr<const LibraryCatalog> catalog() const { return catalog_; }
    // The search, on the caller's thread (the database's own reads).
    std::vector<LibrarySearchHit> search(const QString& typed, int limit = 200) const;
    // The whole records of the tracks of these keys, for the queue, in
    // their order (a key the library no longer holds is left out).
    std::vector<Track> recordsOf(const std::vector<QString>& keys) const;
    // A scan goes on: files seen, of about that many.
    bool isScanning() const { return scanning_; }
    int filesSeen() const { return filesSeen_; }
    int aboutFiles() const { return aboutFiles_; }

    // The track was heard long enough to count as played (now).
    void notePlayed(const QString& key);
    // The track's lyrics as they came while it played (the lookup's
    // answer, a timing fixed): the search finds it by them from now on. A
    // track outside the library is passed over.
    void setLyrics(const QString& key, const std::vector<LibraryLyricLine>& lines);

signals:
    void progressed(int files, int aboutFiles);
    // A pass ended: catalog() holds what the library holds now.
    void changed();
    void notice(const QString& message);

private:
    QThread* thread_ = nullptr;
    LibraryIndexer* indexer_ = nullptr;
    std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<LibraryStore> reader_;
    QString path_;
    QStringList folders_;
    std::shared_ptr<const LibraryCatalog> catalog_ = std::make_shared<const LibraryCatalog>();
    bool started_ = false;
    bool scanning_ = false;
    int filesSeen_ = 0;
    int aboutFiles_ = 0;
};
