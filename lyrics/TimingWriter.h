// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LyricsCache.h"
#include "base/AtomicFile.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <deque>

// Writes a timing fixed by the user into the [offset:] line of a lyrics file
// that another program may be writing at the same moment (an editor saving
// in place truncates it, then writes it in parts, and may pause between
// them). The file is written only once it has been quiet for two seconds:
// read then, read again right before it is replaced, and the fix applied to
// what it holds. One that keeps changing for ten seconds, or may not be
// written (mayWriteBesideTrack), keeps the timing in the cache instead.
class TimingWriter : public QObject
{
    Q_OBJECT
public:
    explicit TimingWriter(QObject* parent = nullptr);
    ~TimingWriter() override;

    enum class Result { Written, Waiting, Failed };
    // shiftMs more to the offset of the file at path, which was asRead when
    // its lyrics were read. Written at once when it is unchanged; Failed
    // with *reason when it cannot be written (the caller keeps the timing);
    // Waiting while it changes, and then done here.
    // ownWrite: the file as Orvel last wrote it, if it did.
    Result keep(const QString& path, const FileStamp& asRead, qint64 shiftMs,
                const LyricsCache& cache, const LyricsQuery& track, QString* reason,
                const std::optional<FileStamp>& ownWrite = std::nullopt);
    // Whatever waits is written now if it can, or kept in the cache.
    void finishAll();
    // What the user is told when the timing cannot go into the file.
    static QString cannotWrite(const QString& path, const QString& reason);

    static constexpr int kLookApartMs = 250;
    static constexpr int kLongestWaitMs = 10000;

signals:
    // A file that kept changing or could not be written: its timing went to the cache.
    void notice(const QString& message);

private:
    struct Job {
        QString path;
        FileStamp lastSeen;
        qint64 shiftMs;
        LyricsCache cache;
        LyricsQuery track;
        QElapsedTimer waited;
        std::optional<FileStamp> ownWrite;
    };
    enum class Attempt { Done, Changing, Failed };
    Attempt attempt(Job& job, QString* reason);
    void lookAgain();
    void keepInCache(const Job& job, const QString& message);

    std::deque<Job> waiting_;
    QTimer later_;
};
