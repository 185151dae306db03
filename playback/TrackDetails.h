// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Track.h"
#include "tags/FileTags.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <thread>
#include <vector>

// What the folder scan does not read: a whole file's names from its tag
// (its lyrics left out), and every track's length.
struct TrackDetail {
    QString key;
    FileTags tags;        // empty for a cue sheet's track: the sheet named it
    qint64 lengthMs = -1; // -1: it cannot be told
};

// Reads the details of tracks one after another on a thread of its own at
// idle priority, after the list shows; found() hands them over in batches
// on the caller's thread. A new start or the object's end stops it.
class TrackDetailsReader : public QObject
{
    Q_OBJECT
public:
    explicit TrackDetailsReader(QObject* parent = nullptr);
    ~TrackDetailsReader() override;

    void start(std::vector<Track> tracks);
    void stop();

signals:
    void found(const std::vector<TrackDetail>& details);

private:
    void read(std::vector<Track> tracks);

    std::thread worker_;
    std::atomic<bool> stop_{false};
};
