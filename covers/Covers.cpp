// SPDX-License-Identifier: GPL-3.0-or-later
#include "Covers.h"

#include "CoverImage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <malloc.h>

namespace
{
// More asks than this waiting: the oldest (rows long scrolled past) are
// dropped, and asked again if they come into sight.
constexpr size_t kMostWaiting = 256;
} // namespace

// The thread starts last, in the body, when every member that work() uses has been constructed.
Covers::Covers(const QString& cacheFolder, QObject* parent) : QObject(parent), cache_(cacheFolder)
{
    limitCoverAllocation(); // before the thread decodes
    worker_ = std::thread([this] { work(); });
}

// stop_ is set under the mutex so that the worker cannot miss it between testing its condition and
// going to sleep. join() waits for a lookup in progress; asks still queued are abandoned.
Covers::~Covers()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

// The lookup belongs to the worker, so the folders are only left here under the lock; work() hands
// them over with the next job it takes.
void Covers::setMusicFolders(const QStringList& folders)
{
    std::lock_guard lock(mutex_);
    musicFolders_ = folders;
    musicFoldersChanged_ = true;
}

QString Covers::imageId(const QString& hash, int side, bool blurred)
{
    return hash + u'/' + QString::number(side) + (blurred ? QStringLiteral("b") : QString());
}

// Goes from key to hash to image, so tracks with the same picture share one image in memory. A
// miss at either step, also after the cache has dropped an entry, queues an ask and returns
// nothing; a null image is a final answer.
std::optional<QImage> Covers::cover(const Track& track, int side, bool blurred)
{
    if (track.key.isEmpty() || side <= 0)
        return QImage();
    if (const QString* hash = hashes_.object(track.key)) {
        if (hash->isEmpty())
            return QImage();
        if (const QImage* image = images_.object(imageId(*hash, side, blurred)))
            return *image;
    }
    push({track.key, track.span.path, track.tagPicture, side, blurred, false});
    return std::nullopt;
}

void Covers::refresh(const Track& track)
{
    if (!track.key.isEmpty())
        push({track.key, track.span.path, track.tagPicture, 0, false, true});
}

std::optional<QString> Covers::coverFile(const QString& key) const
{
    const auto found = files_.constFind(key);
    return found == files_.constEnd() ? std::nullopt : std::optional<QString>(*found);
}

void Covers::push(CoverAsk ask)
{
    // A blurred ask at side 64 ends in "64b", a refresh in "0f". Different sizes of one track wait
    // side by side, while a repeated ask is dropped until the first is answered.
    const QString id = ask.key + QChar(1) + QString::number(ask.side) +
                       (ask.blurred ? QStringLiteral("b") : QString()) +
                       (ask.wantFile ? QStringLiteral("f") : QString());
    if (asked_.contains(id))
        return;
    asked_.insert(id);
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(ask), id});
        // The front holds the oldest, as the worker takes from the back. Its id must leave asked_
        // too, or that cover could never be asked for again.
        while (jobs_.size() > kMostWaiting) {
            asked_.remove(jobs_.front().id);
            jobs_.pop_front();
        }
    }
    wake_.notify_one();
}

void Covers::work()
{
    // Decoding pictures must not take the sound's time.
    QThread::currentThread()->setPriority(QThread::LowPriority);
    // Lives on this thread alone, so its tables need no lock.
    CoverLookup lookup(cache_);
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (stop_)
                return;
            job = std::move(jobs_.back());
            jobs_.pop_back();
            // Raised under the same lock that removes the job, so waitIdle cannot find the queue
            // empty and nobody busy while a job is in hand.
            ++busy_;
            if (musicFoldersChanged_) {
                lookup.setMusicFolders(musicFolders_);
                musicFoldersChanged_ = false;
            }
        }
        // Run without the lock, so that views can go on asking while files are read and decoded.
        CoverFound found = lookup.find(job.ask);
        // The caches in memory are touched only on this object's thread, so the result travels
        // there as a queued call to take().
        QMetaObject::invokeMethod(
            this, [this, job = std::move(job), found = std::move(found)] { take(job, found); },
            Qt::QueuedConnection);
        bool idle = false;
        {
            std::lock_guard lock(mutex_);
            --busy_;
            idle = jobs_.empty();
        }
        wake_.notify_all();
        // What the pictures' bytes and decodes took goes back to the system
        // once nothing waits: plain play keeps no room for them.
        if (idle)
            malloc_trim(0);
    }
}

void Covers::take(const Job& job, const CoverFound& found)
{
    asked_.remove(job.id);
    const CoverAsk& ask = job.ask;
    // Compared before the insert below, which deletes the string that before points to.
    const QString* before = hashes_.object(ask.key);
    const bool changed = !before || *before != found.hash;
    hashes_.insert(ask.key, new QString(found.hash));
    if (!found.image.isNull()) {
        // At least 1, so that tiny images count as well, and at most the whole budget, as QCache
        // throws away an object that costs more than its limit. 300 x 300 at 4 bytes is 360,000
        // bytes, or 351 KB.
        const qsizetype kb = qMax<qsizetype>(1, found.image.sizeInBytes() / 1024);
        images_.insert(imageId(found.hash, ask.side, ask.blurred), new QImage(found.image),
                       qMin<qsizetype>(kb, kMemoryKb));
    }
    if (ask.wantFile) {
        files_.insert(ask.key, found.hash.isEmpty() ? QString() : found.file);
        emit coverFileReady(ask.key);
    }
    // An ask with a size left a view waiting, so it is always answered. A refresh tells the views
    // only when the picture is another one.
    if (ask.side > 0 || changed)
        emit coverReady(ask.key);
}

// Has to run on this object's thread: asked_ empties in take(), which arrives as an event and is
// delivered by processEvents here.
bool Covers::waitIdle(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        QCoreApplication::processEvents();
        {
            std::lock_guard lock(mutex_);
            if (jobs_.empty() && busy_ == 0 && asked_.isEmpty())
                return true;
        }
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(1);
    }
}
