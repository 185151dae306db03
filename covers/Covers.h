// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CoverLookup.h"
#include "base/Track.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

// The covers the views show. A view asks for a track's cover at a size and
// gets it at once when it is in memory; otherwise it is found, decoded and
// scaled on a thread of its own (the newest asks first, so that the rows in
// sight come before those scrolled past), and coverReady() tells the view
// to ask again. Scaled covers are kept in memory up to kMemoryKb (the least
// recently shown go first) and on disk (CoverDiskCache). No view opens a
// file.
class Covers : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMemoryKb = 24 * 1024;

    // cacheFolder: where the covers are kept on disk.
    explicit Covers(const QString& cacheFolder, QObject* parent = nullptr);
    ~Covers() override;

    void setMusicFolders(const QStringList& folders);

    // The track's cover fitted into side x side device pixels (blurred: a
    // small blurred one for a backdrop); a null image when it has none;
    // nothing while it is being looked for.
    std::optional<QImage> cover(const Track& track, int side, bool blurred = false);
    // A track that starts: its cover looked for again (a picture changed
    // since shows from now on), and copied to the cache for the desktop's
    // media controls. What was known is answered until then.
    void refresh(const Track& track);
    // The copy of the track's cover for media controls; empty when it has
    // none; nothing until refresh() has found it.
    std::optional<QString> coverFile(const QString& key) const;

    // What the scaled covers in memory take, in KB (at most kMemoryKb).
    qsizetype heldKb() const { return images_.totalCost(); }
    // Waits until nothing is asked and not answered, for tests and benches.
    bool waitIdle(int timeoutMs);

signals:
    // What was asked for key is known now: ask again.
    void coverReady(const QString& key);
    // The track's copy for media controls is known (see coverFile).
    void coverFileReady(const QString& key);

private:
    struct Job {
        CoverAsk ask;
        QString id; // the ask's key, side and kind, to ask once at a time
    };
    void work();
    void take(const Job& job, const CoverFound& found);
    void push(CoverAsk ask);
    static QString imageId(const QString& hash, int side, bool blurred);

    // The window's thread.
    QCache<QString, QImage> images_{kMemoryKb}; // by hash, side, blurred; cost in KB
    QCache<QString, QString> hashes_{20000};    // a track's key -> its picture's hash ("": none)
    QHash<QString, QString> files_;             // a track's key -> its copy ("": none)
    QSet<QString> asked_;

    // Shared with the thread.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    QStringList musicFolders_;
    bool musicFoldersChanged_ = false;
    bool stop_ = false;
    int busy_ = 0;
    CoverDiskCache cache_;
    std::thread worker_;
};
