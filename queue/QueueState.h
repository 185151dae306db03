// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Track.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// What is kept of the queue from one run to the next: a queue that came
// from a folder is that folder, scanned again; one the user built, or a
// playlist's, is its tracks. And the track that played last, which comes
// back selected.
struct QueueState {
    QString folder;            // set: the folder's queue
    std::vector<Track> tracks; // else these, in the queue's order
    QString lastPlayed;        // its key (see Track::key); empty: none
    // The shuffled order it played in (places in tracks), so that what was
    // to come still comes; empty: the queue's order, or shuffle was off.
    std::vector<int> playOrder;
};

// As an M3U8 file that other players read too: each entry a file URL, so
// that any name (a newline, bytes that are not UTF-8) comes back as it was,
// with the lines of our own that M3U readers pass over as comments.
QByteArray queueStateText(const QueueState& state);
// What the text holds. A cue sheet's track comes back from its sheet, read
// again; one that is no longer there, and files gone since, are in
// *skipped with their reason.
QueueState parseQueueState(const QByteArray& text, QStringList* skipped);

// The file it is kept in: queue.m3u8 in folder.
bool saveQueueState(const QString& folder, const QueueState& state, QString* reason);
// False when there is none (a first start) or it cannot be read (*reason).
bool loadQueueState(const QString& folder, QueueState* state, QStringList* skipped,
                    QString* reason);
