// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "decoders/PcmFormat.h"

#include <QObject>
#include <QString>

// Where an output pulls its samples from. Called on the output's own thread
// while the output runs; the owner stops the output before touching it.
class PcmSource
{
public:
    virtual ~PcmSource() = default;
    // Writes up to maxFrames frames to dst and returns how many; 0 means the
    // stream has ended.
    virtual qint64 readFrames(char* dst, qint64 maxFrames) = 0;
};

// Plays what a PcmSource gives. One output plays one stream at a time; every
// Start begins a new session, numbered so that a late Drained of an earlier
// session can be told apart. All calls come from the thread that owns it.
class AudioOutput : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Why nothing can be played now ("No audio output device", a sound server
    // that does not answer); empty when the output is ready.
    virtual QString unavailableReason() = 0;
    // Gets ready to play this format soon (a file was opened), so that the
    // first sound is not late.
    virtual void prepare(const PcmFormat&) {}
    // Begins pulling from source; false with *error when the device refuses.
    virtual bool start(const PcmFormat& format, PcmSource* source, QString* error) = 0;
    // Holds playback where it is; Resume goes on from there.
    virtual void suspend() = 0;
    virtual void resume() = 0;
    // Ends the session at once and drops what is buffered; the source is not
    // read again.
    virtual void stop() = 0;
    // Stops reading the source at once; what was handed over may go on
    // sounding until the next start() takes its place or stop() silences
    // it. An output that cannot replace what it holds stops.
    virtual void release() { stop(); }
    // Frames of this session the listener has heard (handed over minus still
    // buffered); pauses do not count.
    virtual qint64 playedFrames() = 0;
    // The number of the running (or last) session.
    quint64 session() const { return session_; }

signals:
    // The source of session ended and everything handed over has been heard.
    // May come from the output's own thread: connect queued.
    void drained(quint64 session);
    // The device went away during session (the sound server was stopped or
    // restarted): nothing more of it will be heard, and playedFrames keeps
    // what was heard before. May come from the output's own thread.
    void lost(quint64 session);

protected:
    quint64 newSession() { return ++session_; }

private:
    quint64 session_ = 0;
};
