// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimingWriter.h"

#include "BesideTrackFile.h"
#include "OffsetLine.h"
#include "base/LocalPath.h"

#include <QFile>

namespace
{
// Larger than any lyrics file (the reader's own limit).
constexpr qint64 kLargestLyricsFile = 16 * 1024 * 1024;
} // namespace

TimingWriter::TimingWriter(QObject* parent) : QObject(parent)
{
    // Fires once a start: lookAgain() starts it again only while something waits.
    later_.setSingleShot(true);
    later_.setInterval(kLookApartMs);
    connect(&later_, &QTimer::timeout, this, &TimingWriter::lookAgain);
}

TimingWriter::~TimingWriter()
{
    finishAll();
}

// One try without waiting. Changing means that the file differs from job.lastSeen or is being
// written; lastSeen then takes the newer stamp, so the next try compares with that. *reason is
// meant for Failed.
TimingWriter::Attempt TimingWriter::attempt(Job& job, QString* reason)
{
    const std::optional<FileStamp> now = fileStamp(job.path);
    if (!now) {
        *reason = tr("the file is gone");
        return Attempt::Failed;
    }
    const BesideTrackWrite may = mayWriteBesideTrack(job.path, job.ownWrite);
    if (may.verdict == BesideTrackWrite::Verdict::NotHere) {
        *reason = may.reason;
        return Attempt::Failed;
    }
    if (*now != job.lastSeen || may.verdict == BesideTrackWrite::Verdict::BeingWritten) {
        job.lastSeen = *now;
        return Attempt::Changing;
    }
    if (now->size > kLargestLyricsFile) {
        *reason = tr("it is larger than 16 MB");
        return Attempt::Failed;
    }
    QFile file;
    if (!openForReading(file, job.path, reason))
        return Attempt::Failed;
    const QByteArray bytes = file.readAll();
    file.close();
    // Changed while it was read: not what the file holds.
    if (fileStamp(job.path) != now) {
        // If the file vanished meanwhile, an empty stamp is kept, and the next try fails at its
        // first check.
        job.lastSeen = fileStamp(job.path).value_or(FileStamp{});
        return Attempt::Changing;
    }
    // What the file says now, moved by what the user pressed.
    const qint64 total = offsetInLyricsFile(bytes) + job.shiftMs;
    // Given the stamp and the bytes the new text was made from, so a file changed since then is
    // reported as Changed and tried again.
    switch (replaceFileIfUnchanged(job.path, withOffsetLine(bytes, total), *now, reason, &bytes)) {
    case Replaced::Yes:
        // A total left in the cache would be put above the file's own offset when the track is
        // loaded again.
        job.cache.dropOffset(job.track);
        return Attempt::Done;
    case Replaced::Changed:
        job.lastSeen = fileStamp(job.path).value_or(FileStamp{});
        return Attempt::Changing;
    case Replaced::Failed:
        break;
    }
    return Attempt::Failed;
}

TimingWriter::Result TimingWriter::keep(const QString& path, const FileStamp& asRead,
                                        qint64 shiftMs, const LyricsCache& cache,
                                        const LyricsQuery& track, QString* reason,
                                        const std::optional<FileStamp>& ownWrite)
{
    // Starting from asRead makes a file that changed since its lyrics were read wait first, even
    // if it is quiet now.
    Job job{path, asRead, shiftMs, cache, track, {}, ownWrite};
    job.waited.start();
    switch (attempt(job, reason)) {
    case Attempt::Done:
        return Result::Written;
    case Attempt::Failed:
        return Result::Failed;
    case Attempt::Changing:
        break;
    }
    waiting_.push_back(std::move(job));
    // A running timer is left alone, so that a new job does not put off those already waiting.
    if (!later_.isActive())
        later_.start();
    return Result::Waiting;
}

QString TimingWriter::cannotWrite(const QString& path, const QString& reason)
{
    return tr("Cannot write the lyrics timing into \"%1\": %2. It is kept in the cache.")
        .arg(readablePath(path), reason);
}

void TimingWriter::keepInCache(const Job& job, const QString& message)
{
    // Kept as the total a failed write keeps: the file's offset now, moved.
    QFile file;
    // Stays 0 when the file cannot be opened or is too large; the shift alone is kept then.
    qint64 own = 0;
    if (openForReading(file, job.path) && file.size() <= kLargestLyricsFile)
        own = offsetInLyricsFile(file.readAll());
    // A total, because loading subtracts the file's offset from it: with 200 in the file and a
    // shift of 50, 250 is kept, and 50 is applied on top of the file.
    job.cache.storeOffset(job.track, own + job.shiftMs);
    if (!message.isEmpty())
        emit notice(message);
}

void TimingWriter::lookAgain()
{
    std::deque<Job> jobs;
    // Taken out first, since the loop puts jobs back into waiting_, and a receiver of notice() may
    // add one through keep().
    jobs.swap(waiting_);
    for (Job& job : jobs) {
        QString reason;
        switch (attempt(job, &reason)) {
        case Attempt::Done:
            break;
        case Attempt::Failed:
            keepInCache(job, cannotWrite(job.path, reason));
            break;
        case Attempt::Changing:
            // Looked at every 250 ms until 10 seconds have passed since keep(), then given up to
            // the cache.
            if (job.waited.elapsed() < kLongestWaitMs)
                waiting_.push_back(std::move(job));
            else
                keepInCache(job, tr("\"%1\" keeps changing: the lyrics timing is kept in the "
                                    "cache.")
                                     .arg(readablePath(job.path)));
            break;
        }
    }
    if (!waiting_.empty())
        later_.start();
}

void TimingWriter::finishAll()
{
    // Nothing is left for a later look, as every job is settled below.
    later_.stop();
    for (Job& job : waiting_) {
        QString reason;
        // One more look: what is not quiet even now is kept in the cache.
        if (attempt(job, &reason) != Attempt::Done)
            keepInCache(job, QString());
    }
    waiting_.clear();
}
