// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AudioOutput.h"
#include "HeardClock.h"

#include <atomic>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;
struct pa_time_event;
struct pa_mainloop_api;
struct timeval;

// Real sound through the system's sound server (PulseAudio or PipeWire's
// PulseAudio service), to its default output. libpulse's own thread pulls
// the samples, so a busy window never starves the sound card, and the
// server's interpolated clock tells what the listener has heard. No call
// waits on the server for more than 250 ms: one that does not answer by
// then is reported as not answering.
class PulseAudioOutput : public AudioOutput
{
    Q_OBJECT
public:
    explicit PulseAudioOutput(QObject* parent = nullptr);
    ~PulseAudioOutput() override;

    QString unavailableReason() override;
    void prepare(const PcmFormat& format) override;
    bool start(const PcmFormat& format, PcmSource* source, QString* error) override;
    void suspend() override;
    void resume() override;
    void release() override;
    void stop() override;
    qint64 playedFrames() override;

private:
    static void onWritable(pa_stream* stream, size_t bytes, void* self);
    static void onDrained(pa_stream* stream, int success, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onTimingUpdate(pa_stream* stream, void* self);
    static void onSettleTimer(pa_mainloop_api* api, pa_time_event* event, const timeval* when,
                              void* self);
    bool connect(QString* error); // with the main loop locked
    // The rest with the main loop locked too.
    bool hasStreamFor(const PcmFormat& format) const;
    bool openStream(const PcmFormat& format, QString* error);
    void fill(size_t bytes);
    void dropContext(); // with the main loop locked
    void dropStream();  // with the main loop locked
    // The current stream, silenced and no longer fed or heard from, for
    // releaseStream() to end; null when there is none. With the loop locked.
    pa_stream* detachStream();
    static void releaseStream(pa_stream* stream);
    void cork(bool corked);
    void takeReading();   // with the main loop locked
    void startSettling(); // with the main loop locked

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    PcmSource* source_ = nullptr;
    PcmFormat format_;
    quint64 streamSession_ = 0;
    quint64 drainingSession_ = 0;
    qint64 framesWritten_ = 0; // in this session
    qint64 sessionStart_ = 0;  // the stream's frame where this session began
    size_t bufferBytes_ = 0;
    bool replacing_ = false; // the session's first write is still to come
    bool sourceEnded_ = false;
    std::atomic<bool> drained_ = false;
    // What was heard of the session when its stream last told: kept when
    // the server goes away.
    qint64 lastHeard_ = 0;
    HeardClock heardClock_;
    qint64 freshAfterUsec_ = 0; // readings taken before this are stale
    qint64 lastReadingUsec_ = 0;
    bool readingSaysPlaying_ = false;
    pa_time_event* settleTimer_ = nullptr;
};
