// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackDetails.h"

#include "decoders/AudioFile.h"

#include <QMetaObject>
#include <QScopeGuard>

#include <pthread.h>
#include <sched.h>

namespace
{
// Handed over this many at a time: the list is laid out again for each.
constexpr size_t kBatch = 64;
} // namespace

TrackDetailsReader::TrackDetailsReader(QObject* parent) : QObject(parent) {}

TrackDetailsReader::~TrackDetailsReader()
{
    stop();
    for (const std::unique_ptr<Run>& run : ending_)
        run->worker.join();
}

void TrackDetailsReader::start(std::vector<Track> tracks)
{
    stop();
    run_ = std::make_unique<Run>();
    run_->id = ++runs_;
    Run* run = run_.get();
    run->worker = std::thread(
        [this, run, tracks = std::move(tracks)]() mutable { read(*run, std::move(tracks)); });
}

void TrackDetailsReader::stop()
{
    if (!run_)
        return;
    run_->stop = true;
    ++runs_; // what it handed over and is still on its way is dropped
    ending_.push_back(std::move(run_));
    // Those done by now are joined without a wait.
    std::erase_if(ending_, [](const std::unique_ptr<Run>& run) {
        if (!run->done)
            return false;
        run->worker.join();
        return true;
    });
}

void TrackDetailsReader::read(Run& run, std::vector<Track> tracks)
{
    // The music that plays goes first.
    sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
    std::vector<TrackDetail> batch;
    const auto finished = qScopeGuard([&run] { run.done = true; });
    for (const Track& track : tracks) {
        if (run.stop)
            return;
        TrackDetail detail;
        detail.key = track.key;
        if (!track.isCueTrack()) {
            detail.tags = readFileTags(track.span.path);
            // Read again when the track plays, beside its lyrics files.
            detail.tags.syncedLyrics.clear();
            detail.tags.lyricsTexts.clear();
        }
        QString error;
        if (const auto decoder = openAudioSpan(track.span, &error))
            detail.lengthMs = decoder->format().framesToMs(decoder->lengthFrames());
        batch.push_back(std::move(detail));
        if (batch.size() == kBatch || &track == &tracks.back()) {
            // Dropped on the way when the run was stopped meanwhile: the
            // count of runs is the owner's, read on its thread.
            QMetaObject::invokeMethod(
                this,
                [this, id = run.id, ready = std::move(batch)] {
                    if (id == runs_)
                        emit found(ready);
                },
                Qt::QueuedConnection);
            batch.clear();
        }
    }
}
