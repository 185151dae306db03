// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <deque>

// Where the sink is in a stream, from the server's readings. A reading says
// which frame was heard when it was taken; between readings the sink goes
// on at the stream's rate. A server that reads ahead in steps (PipeWire
// takes a whole cycle at once) tells a frame up to a cycle past what is
// heard, never one before it: of the recent readings, the one that puts the
// sink furthest back is the closest.
class HeardClock
{
public:
    explicit HeardClock(int sampleRate = 44100) : rate_(sampleRate) {}

    void reset(int sampleRate);
    // At takenUsec (microseconds on the server's clock) frame was heard.
    void addReading(qint64 takenUsec, qint64 frame);
    bool hasReading() const { return !readings_.empty(); }
    // The frame heard at nowUsec; hasReading() must hold.
    qint64 frameAt(qint64 nowUsec) const;

private:
    struct Reading {
        qint64 takenUsec;
        qint64 frameAtOrigin; // where this reading puts the sink at origin_
    };
    qint64 framesIn(qint64 usec) const { return usec * rate_ / 1000000; }

    int rate_;
    qint64 origin_ = 0; // when the first reading since reset was taken
    std::deque<Reading> readings_;
};
