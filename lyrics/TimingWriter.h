// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LyricsCache.h"
#include "base/AtomicFile.h"

#include <QObject>
#include <QTimer>

#include <deque>

// Writes a timing fixed by the user into the [offset:] line of a lyrics file
// that another program may be writing at the same moment (an editor saving
// in place truncates it, then writes it in parts). The file is replaced only
// while it is as it was read; one that changed is read again once it has
// settled (unchanged between two looks), and the fix applied to what it
// holds then. One that keeps changing, or cannot be written, keeps the
// timing in the cache instead.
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
    Result keep(const QString& path, const FileStamp& asRead, qint64 shiftMs,
                const LyricsCache& cache, const LyricsQuery& track, QString* reason);
    // Whatever waits is written now if it can, or kept in the cache.
    void finishAll();
    // What the user is told when the timing cannot go into the file.
    static QString cannotWrite(const QString& path, const QString& reason);

    static constexpr int kLookApartMs = 300;
    static constexpr int kMostLooks = 10;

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
        int looks = 0;
    };
    enum class Attempt { Done, Changing, Failed };
    Attempt attempt(Job& job, QString* reason);
    void lookAgain();
    void keepInCache(const Job& job, const QString& message);

    std::deque<Job> waiting_;
    QTimer later_;
};
