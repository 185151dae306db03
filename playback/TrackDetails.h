// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Track.h"
#include "tags/FileTags.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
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
    // Stops handing over details at once; a file being read is finished
    // on its thread meanwhile, and what it gives is dropped (a new folder
    // never waits for a slow file of the last one).
    void stop();

signals:
    void found(const std::vector<TrackDetail>& details);

private:
    struct Run {
        std::thread worker;
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
        quint64 id = 0;
    };
    void read(Run& run, std::vector<Track> tracks);

    std::unique_ptr<Run> run_;
    quint64 runs_ = 0; // the id of the run whose details are taken
    // Runs told to stop, still finishing the file they read; ended with the object.
    std::vector<std::unique_ptr<Run>> ending_;
};
