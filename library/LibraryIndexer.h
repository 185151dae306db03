// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LibraryStore.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <memory>

class FolderWatch;
struct LibraryCatalog;

// The library's own thread: it opens the database (moving a damaged one
// aside), scans the library folders, keeps watching them and takes each
// burst of changes in one pass, and counts plays. All its slots run on that
// thread; what it tells goes out through its signals.
class LibraryIndexer : public QObject
{
    Q_OBJECT
public:
    explicit LibraryIndexer(std::shared_ptr<std::atomic<bool>> stopping);
    ~LibraryIndexer() override;

    // How long a burst of changes may go on before it is taken anyway.
    static constexpr int kSettleMs = 400;
    static constexpr int kLongestWaitMs = 1500;
    // How often a long scan shows what it has stored so far.
    static constexpr int kShownEveryMs = 3000;
    void setShownEveryMs(int ms) { shownEveryMs_ = ms; }

public slots:
    void open(const QString& path);
    void setFolders(const QStringList& folders);
    void notePlayed(const QString& key, qint64 atMs);
    void setLyrics(const QString& key, const std::vector<LibraryLyricLine>& lines);

signals:
    // The database is open (as it was, new, or rebuilt: message says so).
    void opened(LibraryStore::Opening opening, const QString& message);
    // A scan goes on: files seen, of about that many (0: not known yet).
    void progress(int files, int aboutFiles);
    // A pass ended (whole, or stopped on a fault), or a play was counted:
    // what the library holds now.
    // still: a scan goes on (a long first scan shows what it has so far).
    void scanned(std::shared_ptr<const LibraryCatalog> catalog, bool still = false);
    void notice(const QString& message);

private:
    void scanAll();
    // Scans folder (a library folder or one below it); false when it
    // stopped on a fault, which *fault says.
    bool scan(const QString& folder, bool whole, QString* fault);
    void folderChanged(const QString& folder);
    void takeChanges();
    void publish(bool still = false);
    void backUpWhenDue();

    std::shared_ptr<std::atomic<bool>> stopping_;
    LibraryStore store_{QStringLiteral("library-indexer")};
    bool open_ = false;
    bool rebuilt_ = false; // the user's data comes back from the backup after the first scan
    QStringList folders_;
    FolderWatch* watcher_ = nullptr;
    QSet<QString> warned_; // folders told once as unreadable
    QSet<QString> changed_;
    QTimer settle_;
    QElapsedTimer firstChange_;
    QTimer retry_; // after a fault (a full disk), the scan is tried again
    std::shared_ptr<const LibraryCatalog> catalog_; // as last told
    int shownEveryMs_ = kShownEveryMs;
};
