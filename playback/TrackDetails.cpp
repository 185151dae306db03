// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackDetails.h"

#include "decoders/AudioFile.h"

#include <QMetaObject>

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
}

void TrackDetailsReader::start(std::vector<Track> tracks)
{
    stop();
    stop_ = false;
    worker_ =
        std::thread([this, tracks = std::move(tracks)]() mutable { read(std::move(tracks)); });
}

void TrackDetailsReader::stop()
{
    stop_ = true;
    if (worker_.joinable())
        worker_.join();
}

void TrackDetailsReader::read(std::vector<Track> tracks)
{
    // The music that plays goes first.
    sched_param idle{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
    std::vector<TrackDetail> batch;
    for (const Track& track : tracks) {
        if (stop_)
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
            QMetaObject::invokeMethod(
                this, [this, ready = std::move(batch)] { emit found(ready); },
                Qt::QueuedConnection);
            batch.clear();
        }
    }
}
