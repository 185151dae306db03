// SPDX-License-Identifier: GPL-3.0-or-later
#include "PulseAudioOutput.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QThread>

#include <pulse/pulseaudio.h>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// Where the sound server listens, as libpulse looks for it: PULSE_SERVER
// when it names a local socket, else the runtime folder's pulse/native.
QByteArray serverSocketPath()
{
    const QByteArray servers = qgetenv("PULSE_SERVER");
    if (!servers.isEmpty()) {
        QByteArray first = servers.trimmed().split(' ').value(0);
        if (first.startsWith('{')) // {machine id}address
            first = first.mid(first.indexOf('}') + 1);
        if (first.startsWith("unix:"))
            return first.mid(5);
        return first.startsWith('/') ? first : QByteArray();
    }
    const QByteArray runtime = qgetenv("PULSE_RUNTIME_PATH");
    if (!runtime.isEmpty())
        return runtime + "/native";
    const QByteArray userRuntime = qgetenv("XDG_RUNTIME_DIR");
    return userRuntime.isEmpty() ? QByteArray() : userRuntime + "/pulse/native";
}

// A server that is there but takes no new connections (stopped, or hung)
// fills its queue of waiting ones, and then a connection fails at once, as
// it does where no server runs at all. A knock at its socket tells the two
// apart: only a full queue answers "try again".
bool serverQueueIsFull()
{
    const QByteArray path = serverSocketPath();
    sockaddr_un address{};
    if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const bool full =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 &&
        errno == EAGAIN;
    ::close(fd);
    return full;
}

// What the stream holds, measured with it alone on a null sink (the
// README's figures). With the latency adjusted, the server lays out half
// of the buffer less two refills ahead in the sink, which is what a seek or
// a pause waits for where the sink cannot take back what it laid out, and
// PipeWire runs its cycle at that length (at 50 ms it ran its longest, 43
// ms, and commands were heard up to 52 ms late there); each refill is a
// wake-up of the player. 500 ms with 230 ms refills: 20 ms laid out,
// commands heard within 35 ms on both servers, four refills a second.
constexpr int kBufferMs = 500;
constexpr int kRefillMs = 230;
// Sound starts once this much is there.
constexpr int kStartMs = 50;

// How often the server is asked where the sink is while a session that just
// began or resumed settles: until it plays and a few of PipeWire's cycles
// more. Its first readings are the ones that tell a cycle ahead; the last
// one that says nothing plays yet, and one taken late in a cycle, hold the
// clock back.
constexpr qint64 kTimingAskUsec = 5'000;
constexpr qint64 kSettleUsec = 200'000;
// A sink that does not play within this (suspended, or a device gone) is
// no longer asked 200 times a second; libpulse's own readings go on.
constexpr qint64 kSettleLongestUsec = 5'000'000;
// The longest the window's thread waits for the sound server.
constexpr int kAnswerTimeoutMs = 250;

// The clock the server stamps its readings with.
qint64 nowUsec()
{
    timeval now{};
    return qint64(pa_timeval_load(pa_gettimeofday(&now)));
}

class LoopLock
{
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop)
    {
        pa_threaded_mainloop_lock(loop_);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

void signalLoop(void* loop)
{
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
}

// Waits, with the loop locked, until done() or the deadline; libpulse's
// thread runs meanwhile. False when the server did not answer in time.
template <typename Done> bool WaitFor(pa_threaded_mainloop* loop, Done done)
{
    const QDeadlineTimer deadline(kAnswerTimeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        pa_threaded_mainloop_unlock(loop);
        QThread::usleep(500);
        pa_threaded_mainloop_lock(loop);
    }
    return true;
}

// Waits, with the loop locked, for an operation to finish; false when the
// server did not answer in time.
bool await(pa_threaded_mainloop* loop, pa_operation* operation)
{
    if (!operation)
        return false;
    const bool done = WaitFor(
        loop, [operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
    if (!done)
        pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return done;
}
} // namespace

PulseAudioOutput::PulseAudioOutput(QObject* parent) : AudioOutput(parent)
{
    loop_ = pa_threaded_mainloop_new();
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    settleTimer_ = api->time_new(api, nullptr, &PulseAudioOutput::onSettleTimer, this);
    pa_threaded_mainloop_start(loop_);
}

PulseAudioOutput::~PulseAudioOutput()
{
    {
        LoopLock lock(loop_);
        pa_threaded_mainloop_get_api(loop_)->time_free(settleTimer_);
        dropStream();
        dropContext();
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

bool PulseAudioOutput::connect(QString* error)
{
    if (context_ && pa_context_get_state(context_) == PA_CONTEXT_READY)
        return true;
    dropContext(); // a server that went away is asked again from scratch
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_),
                              name.isEmpty() ? "Orvel" : name.constData());
    pa_context_set_state_callback(
        context_, [](pa_context*, void* loop) { signalLoop(loop); }, loop_);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        dropContext();
        *error = serverQueueIsFull() ? tr("The sound server does not answer")
                                     : tr("No audio output device");
        return false;
    }
    const bool settled = WaitFor(loop_, [this] {
        const pa_context_state_t state = pa_context_get_state(context_);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    if (settled && pa_context_get_state(context_) == PA_CONTEXT_READY)
        return true;
    dropContext();
    *error = settled && !serverQueueIsFull() ? tr("No audio output device")
                                             : tr("The sound server does not answer");
    return false;
}

void PulseAudioOutput::dropContext()
{
    if (!context_)
        return;
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
}

QString PulseAudioOutput::unavailableReason()
{
    LoopLock lock(loop_);
    QString error;
    if (!connect(&error))
        return error;
    QByteArray sinkName;
    struct Query {
        pa_threaded_mainloop* loop;
        QByteArray* sink;
    } query{loop_, &sinkName};
    const bool answered = await(loop_, pa_context_get_server_info(
                                           context_,
                                           [](pa_context*, const pa_server_info* info, void* data) {
                                               auto* q = static_cast<Query*>(data);
                                               if (info && info->default_sink_name)
                                                   *q->sink = info->default_sink_name;
                                               signalLoop(q->loop);
                                           },
                                           &query));
    if (!answered) {
        dropContext();
        return tr("The sound server does not answer");
    }
    return sinkName.isEmpty() ? tr("No audio output device") : QString();
}

void PulseAudioOutput::prepare(const PcmFormat& format)
{
    LoopLock lock(loop_);
    QString ignored; // start() reports what fails
    if (!hasStreamFor(format))
        openStream(format, &ignored);
}

bool PulseAudioOutput::hasStreamFor(const PcmFormat& format) const
{
    return stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY && format_ == format;
}

bool PulseAudioOutput::start(const PcmFormat& format, PcmSource* source, QString* error)
{
    LoopLock lock(loop_);
    if (!hasStreamFor(format) && !openStream(format, error))
        return false;
    streamSession_ = newSession();
    source_ = source;
    framesWritten_ = 0;
    lastHeard_ = 0;
    sourceEnded_ = false;
    drained_ = false;
    // The stream stays on the sink from one session to the next. The new
    // session's first samples go where the server reads now, in place of
    // whatever the last one left there: a seek or the next track follows
    // without a gap and without the old sound going on.
    replacing_ = true;
    heardClock_.reset(format_.sampleRate);
    freshAfterUsec_ = nowUsec();
    fill(bufferBytes_);
    // Its first frame: the stream's write index less what was written since.
    const bool settled = await(loop_, pa_stream_cork(stream_, 0, nullptr, nullptr)) &&
                         await(loop_, pa_stream_update_timing_info(stream_, nullptr, nullptr));
    const pa_timing_info* timing = settled ? pa_stream_get_timing_info(stream_) : nullptr;
    if (!timing || timing->write_index_corrupt) {
        *error = tr("The sound server does not answer");
        dropStream();
        dropContext();
        return false;
    }
    sessionStart_ = timing->write_index / format_.bytesPerFrame() - framesWritten_;
    // No frame of it is heard before it was handed over: a reading that says
    // so, the first one to hold the clock back from a server that tells a
    // cycle ahead (PipeWire, when it just took the session's first one).
    heardClock_.addReading(freshAfterUsec_, sessionStart_);
    startSettling();
    return true;
}

bool PulseAudioOutput::openStream(const PcmFormat& format, QString* error)
{
    // The stream of the format before stays on the sink, silent, until the
    // new one is there: a sink left without a stream goes back to its
    // longest latency, and one that cannot take back what it lays out then
    // (PulseAudio's null sink) held a new format's first sound 1.6 s.
    pa_stream* const previous = detachStream();
    const auto dropPrevious = qScopeGuard([previous] { releaseStream(previous); });
    if (!connect(error))
        return false;
    const pa_sample_format_t sample = format.sample == SampleType::S32     ? PA_SAMPLE_S32NE
                                      : format.sample == SampleType::Float ? PA_SAMPLE_FLOAT32NE
                                                                           : PA_SAMPLE_S16NE;
    const pa_sample_spec spec{sample, uint32_t(format.sampleRate), uint8_t(format.channels)};
    stream_ = pa_stream_new(context_, "Orvel", &spec, nullptr);
    if (!stream_) {
        *error = tr("The audio output refused the format: %1 Hz, %2 channels")
                     .arg(format.sampleRate)
                     .arg(format.channels);
        return false;
    }
    format_ = format;
    source_ = nullptr;
    sourceEnded_ = true;

    pa_buffer_attr attributes;
    attributes.maxlength = uint32_t(-1);
    const auto bytesFor = [&spec](int ms) {
        return uint32_t(pa_usec_to_bytes(pa_usec_t(ms) * PA_USEC_PER_MSEC, &spec));
    };
    attributes.tlength = bytesFor(kBufferMs);
    bufferBytes_ = attributes.tlength;
    attributes.prebuf = bytesFor(kStartMs);
    attributes.minreq = bytesFor(kRefillMs);
    attributes.fragsize = uint32_t(-1);
    pa_stream_set_state_callback(stream_, &PulseAudioOutput::onStreamState, this);
    pa_stream_set_write_callback(stream_, &PulseAudioOutput::onWritable, this);
    pa_stream_set_latency_update_callback(stream_, &PulseAudioOutput::onTimingUpdate, this);
    // Corked until a session starts; the sink takes the stream's latency
    // from now on, so the first sound is not held up behind what an idle
    // sink has laid out ahead. The position comes from the server's own
    // readings (HeardClock), not libpulse's interpolation, which eases a
    // correction in over seconds: on PipeWire it ran 60 ms off what was
    // heard in a file's first seconds.
    const auto flags = pa_stream_flags_t(PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY |
                                         PA_STREAM_START_CORKED | PA_STREAM_NOT_MONOTONIC);
    if (pa_stream_connect_playback(stream_, nullptr, &attributes, flags, nullptr, nullptr) < 0) {
        *error = tr("The audio output could not be started: %1")
                     .arg(QString::fromUtf8(pa_strerror(pa_context_errno(context_))));
        dropStream();
        return false;
    }
    const bool settled = WaitFor(loop_, [this] {
        const pa_stream_state_t state = pa_stream_get_state(stream_);
        return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
    });
    if (settled && pa_stream_get_state(stream_) == PA_STREAM_READY)
        return true;
    *error = settled ? tr("The audio output could not be started: %1")
                           .arg(QString::fromUtf8(pa_strerror(pa_context_errno(context_))))
                     : tr("The sound server does not answer");
    dropStream();
    if (!settled)
        dropContext();
    return false;
}

// Runs on libpulse's thread with the loop locked.
void PulseAudioOutput::onWritable(pa_stream*, size_t bytes, void* self)
{
    static_cast<PulseAudioOutput*>(self)->fill(bytes);
}

void PulseAudioOutput::fill(size_t bytes)
{
    if (sourceEnded_ || !source_ || bytes == size_t(-1))
        return;
    const int frameBytes = format_.bytesPerFrame();
    while (bytes >= size_t(frameBytes)) {
        void* data = nullptr;
        size_t room = bytes;
        if (pa_stream_begin_write(stream_, &data, &room) < 0 || !data)
            return;
        const qint64 frames =
            source_->readFrames(static_cast<char*>(data), qint64(room / size_t(frameBytes)));
        if (frames == 0) {
            pa_stream_cancel_write(stream_);
            sourceEnded_ = true;
            // The end of the source: let the server play out what it holds.
            drainingSession_ = streamSession_;
            pa_operation* drain = pa_stream_drain(stream_, &PulseAudioOutput::onDrained, this);
            if (drain)
                pa_operation_unref(drain);
            return;
        }
        pa_stream_write(stream_, data, size_t(frames * frameBytes), nullptr, 0,
                        replacing_ ? PA_SEEK_RELATIVE_ON_READ : PA_SEEK_RELATIVE);
        replacing_ = false;
        framesWritten_ += frames;
        bytes -= size_t(frames * frameBytes);
    }
}

// Runs on libpulse's thread with the loop locked.
void PulseAudioOutput::onStreamState(pa_stream* stream, void* self)
{
    auto* output = static_cast<PulseAudioOutput*>(self);
    signalLoop(output->loop_);
    if (stream != output->stream_ || PA_STREAM_IS_GOOD(pa_stream_get_state(stream)) ||
        pa_stream_get_state(stream) == PA_STREAM_UNCONNECTED)
        return;
    // Failed or terminated without our asking: the server went away.
    const quint64 session = output->streamSession_;
    QMetaObject::invokeMethod(
        output, [output, session] { emit output->lost(session); }, Qt::QueuedConnection);
}

// Runs on libpulse's thread with the loop locked.
void PulseAudioOutput::onDrained(pa_stream* stream, int success, void* self)
{
    auto* output = static_cast<PulseAudioOutput*>(self);
    // The drain of a session replaced since ends nothing.
    if (!success || stream != output->stream_ ||
        output->drainingSession_ != output->streamSession_ || !output->sourceEnded_)
        return;
    output->drained_ = true;
    const quint64 session = output->streamSession_;
    QMetaObject::invokeMethod(
        output, [output, session] { emit output->drained(session); }, Qt::QueuedConnection);
}

void PulseAudioOutput::cork(bool corked)
{
    LoopLock lock(loop_);
    if (!stream_)
        return;
    // A server that does not answer leaves the stream as it was.
    await(loop_, pa_stream_cork(
                     stream_, corked ? 1 : 0, [](pa_stream*, int, void* loop) { signalLoop(loop); },
                     loop_));
}

void PulseAudioOutput::suspend()
{
    cork(true);
}

void PulseAudioOutput::resume()
{
    {
        LoopLock lock(loop_);
        // The stream stood still while paused: only readings from now on say
        // where it is.
        heardClock_.reset(format_.sampleRate);
        freshAfterUsec_ = nowUsec();
        // Asked before the stream goes on, the server tells where the paused
        // stream stands (nothing past what it has read is heard before it
        // goes on) without the window's thread waiting for the answer.
        if (stream_) {
            if (pa_operation* ask = pa_stream_update_timing_info(stream_, nullptr, nullptr))
                pa_operation_unref(ask);
            startSettling();
        }
    }
    cork(false);
}

pa_stream* PulseAudioOutput::detachStream()
{
    pa_stream* const stream = stream_;
    stream_ = nullptr;
    source_ = nullptr;
    if (!stream)
        return nullptr;
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_latency_update_callback(stream, nullptr, nullptr);
    if (pa_stream_get_state(stream) == PA_STREAM_READY) {
        if (pa_operation* cork = pa_stream_cork(stream, 1, nullptr, nullptr))
            pa_operation_unref(cork);
    }
    return stream;
}

void PulseAudioOutput::releaseStream(pa_stream* stream)
{
    if (!stream)
        return;
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
}

void PulseAudioOutput::dropStream()
{
    releaseStream(detachStream());
}

void PulseAudioOutput::release()
{
    LoopLock lock(loop_);
    source_ = nullptr;
    sourceEnded_ = true;
}

void PulseAudioOutput::stop()
{
    LoopLock lock(loop_);
    source_ = nullptr;
    sourceEnded_ = true;
    if (!stream_ || pa_stream_get_state(stream_) != PA_STREAM_READY)
        return;
    // Silent at once; the stream itself stays for the next session, whose
    // first samples take the place of what is left (see start()). A server
    // that does not answer is found by the next call.
    if (pa_operation* cork = pa_stream_cork(stream_, 1, nullptr, nullptr))
        pa_operation_unref(cork);
}

// Runs on libpulse's thread with the loop locked, on every reading the
// server sends, asked for or not: a reading that says nothing plays yet
// counts even when nobody asked for the position meanwhile.
void PulseAudioOutput::onTimingUpdate(pa_stream* stream, void* self)
{
    auto* output = static_cast<PulseAudioOutput*>(self);
    if (stream == output->stream_)
        output->takeReading();
}

void PulseAudioOutput::takeReading()
{
    const pa_timing_info* timing = stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY
                                       ? pa_stream_get_timing_info(stream_)
                                       : nullptr;
    if (!source_ || !timing || timing->read_index_corrupt || pa_stream_is_corked(stream_))
        return;
    const qint64 takenUsec = qint64(pa_timeval_load(&timing->timestamp));
    if (takenUsec <= freshAfterUsec_ || takenUsec == lastReadingUsec_)
        return;
    lastReadingUsec_ = takenUsec;
    readingSaysPlaying_ = timing->playing;
    const qint64 readFrame = timing->read_index / format_.bytesPerFrame();
    if (timing->playing) {
        const qint64 sinkFrames = qint64(timing->sink_usec) * format_.sampleRate / 1000000;
        heardClock_.addReading(takenUsec, readFrame - sinkFrames);
    } else {
        heardClock_.addReading(takenUsec, readFrame); // nothing past what it read is heard
    }
}

void PulseAudioOutput::startSettling()
{
    readingSaysPlaying_ = false;
    timeval now{};
    pa_gettimeofday(&now);
    pa_threaded_mainloop_get_api(loop_)->time_restart(settleTimer_, &now);
}

// Runs on libpulse's thread with the loop locked.
void PulseAudioOutput::onSettleTimer(pa_mainloop_api* api, pa_time_event* event, const timeval*,
                                     void* self)
{
    auto* output = static_cast<PulseAudioOutput*>(self);
    pa_stream* stream = output->stream_;
    if (!stream || !output->source_ || pa_stream_get_state(stream) != PA_STREAM_READY ||
        pa_stream_is_corked(stream))
        return;
    const qint64 settled = nowUsec() - output->freshAfterUsec_;
    if ((output->readingSaysPlaying_ && settled >= kSettleUsec) || settled >= kSettleLongestUsec)
        return;
    if (pa_operation* ask = pa_stream_update_timing_info(stream, nullptr, nullptr))
        pa_operation_unref(ask);
    timeval next{};
    pa_gettimeofday(&next);
    pa_timeval_add(&next, kTimingAskUsec);
    api->time_restart(event, &next);
}

qint64 PulseAudioOutput::playedFrames()
{
    LoopLock lock(loop_);
    if (!stream_)
        return 0;
    if (drained_)
        return framesWritten_;
    // A stream the server has dropped, a paused one, or one the server did
    // not play when it last told: what was heard before stands.
    const pa_timing_info* timing = pa_stream_get_state(stream_) == PA_STREAM_READY
                                       ? pa_stream_get_timing_info(stream_)
                                       : nullptr;
    // Every reading the server sent is taken as it came (onTimingUpdate).
    if (!source_ || !timing || pa_stream_is_corked(stream_) || !readingSaysPlaying_ ||
        !heardClock_.hasReading())
        return lastHeard_;
    const qint64 streamFrame = heardClock_.frameAt(nowUsec());
    // Never back within a session: an estimate that ran ahead waits here.
    lastHeard_ = qMax(lastHeard_, qBound<qint64>(0, streamFrame - sessionStart_, framesWritten_));
    return lastHeard_;
}
