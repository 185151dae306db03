// SPDX-License-Identifier: GPL-3.0-or-later
#include "PulseMixer.h"

#include "PulseSinkWatch.h"

#include <QDeadlineTimer>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>

namespace
{
// The longest one call waits for the server; one that has not answered by
// then is left alone for a while, so that a stopped server costs a click
// once, not at every click.
constexpr int kAnswerTimeoutMs = 250;
constexpr int kQuietAfterSilenceMs = 2000;
// The server resolves this name at each request, so calls follow a change of the default sink.
const char* const kSink = "@DEFAULT_SINK@";

// Levels above 65535 are cut first, so nothing is amplified past PA_VOLUME_NORM. 65535 becomes
// 65536, and 32768 becomes 32769, which fromPulse turns back into 32768.
pa_volume_t toPulse(quint32 level)
{
    return pa_volume_t(
        std::lround(double(std::min<quint32>(level, 65535)) * PA_VOLUME_NORM / 65535.0));
}

// PulseAudio allows volumes above PA_VOLUME_NORM; these come back as 65535.
quint32 fromPulse(pa_volume_t volume)
{
    return quint32(std::min<long>(65535, std::lround(double(volume) * 65535.0 / PA_VOLUME_NORM)));
}

// Centre, mono and low-frequency channels are neither left nor right, so levels() and setLevels()
// handle them apart.
bool isLeft(pa_channel_position_t position)
{
    switch (position) {
    case PA_CHANNEL_POSITION_FRONT_LEFT:
    case PA_CHANNEL_POSITION_REAR_LEFT:
    case PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER:
    case PA_CHANNEL_POSITION_SIDE_LEFT:
    case PA_CHANNEL_POSITION_TOP_FRONT_LEFT:
    case PA_CHANNEL_POSITION_TOP_REAR_LEFT:
        return true;
    default:
        return false;
    }
}

bool isRight(pa_channel_position_t position)
{
    switch (position) {
    case PA_CHANNEL_POSITION_FRONT_RIGHT:
    case PA_CHANNEL_POSITION_REAR_RIGHT:
    case PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER:
    case PA_CHANNEL_POSITION_SIDE_RIGHT:
    case PA_CHANNEL_POSITION_TOP_FRONT_RIGHT:
    case PA_CHANNEL_POSITION_TOP_REAR_RIGHT:
        return true;
    default:
        return false;
    }
}
} // namespace

// What querySink() copies out of the server's reply, which is valid only during the callback.
// volume.values and map.map share one channel index.
struct PulseMixer::SinkVolume {
    bool found = false;
    pa_cvolume volume{};
    pa_channel_map map{};
    bool mute = false;
};

PulseMixer::PulseMixer() = default;

PulseMixer::~PulseMixer()
{
    disconnect();
}

// The context runs on the loop's API, so it is released before the loop is freed. Null checks and
// resets let this be called repeatedly or on a half-made connection.
void PulseMixer::disconnect()
{
    if (context_) {
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    if (loop_) {
        pa_mainloop_free(loop_);
        loop_ = nullptr;
    }
}

// Reuses a ready context; otherwise builds a new one and turns the loop until it is ready, fails
// or deadline_ passes. The caller sets deadline_ first.
bool PulseMixer::connect()
{
    if (context_ && pa_context_get_state(context_) == PA_CONTEXT_READY)
        return true;
    disconnect();
    loop_ = pa_mainloop_new();
    context_ = pa_context_new(pa_mainloop_get_api(loop_), "Orvel volume");
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        disconnect();
        return false;
    }
    while (!deadline_.hasExpired()) {
        const pa_context_state_t state = pa_context_get_state(context_);
        if (state == PA_CONTEXT_READY)
            return true;
        if (!PA_CONTEXT_IS_GOOD(state) || !step())
            break;
    }
    // Only a timeout starts the quiet period; a refused connection may be tried again at the next
    // call.
    if (deadline_.hasExpired())
        silentUntil_ = QDeadlineTimer(kQuietAfterSilenceMs);
    disconnect();
    return false;
}

bool PulseMixer::step()
{
    // One turn waits at most 100 ms, given in microseconds: with 250 ms left it passes 100000,
    // with 40 ms left 40000. It never goes below zero, since a negative timeout would block
    // without limit.
    const qint64 left = qMax<qint64>(0, deadline_.remainingTime());
    return pa_mainloop_prepare(loop_, int(qMin<qint64>(left, 100)) * 1000) >= 0 &&
           pa_mainloop_poll(loop_) >= 0 && pa_mainloop_dispatch(loop_) >= 0;
}

// The callback runs inside await(), while step() dispatches, so sink is filled by the time await()
// returns.
bool PulseMixer::querySink(SinkVolume* sink)
{
    return await(pa_context_get_sink_info_by_name(
               context_, kSink,
               [](pa_context*, const pa_sink_info* info, int eol, void* data) {
                   auto* s = static_cast<SinkVolume*>(data);
                   // The list ends with a further call whose eol is not zero and which carries no
                   // sink, so only a real entry is copied.
                   if (eol == 0 && info && !s->found) {
                       s->found = true;
                       s->volume = info->volume;
                       s->map = info->channel_map;
                       s->mute = info->mute != 0;
                   }
               },
               sink)) &&
           sink->found && sink->volume.channels > 0;
}

// Takes over the operation's reference and turns the loop until it leaves the running state. A
// null operation counts as a failed connection.
bool PulseMixer::await(pa_operation* operation)
{
    if (!operation) {
        disconnect();
        return false;
    }
    bool alive = true;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        if (deadline_.hasExpired())
            silentUntil_ = QDeadlineTimer(kQuietAfterSilenceMs);
        if (deadline_.hasExpired() || !step() ||
            !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
            alive = false;
            break;
        }
    }
    const bool done = alive && pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    // Dropping the connection also ends the unanswered request; its callback could otherwise write
    // later into a SinkVolume that has left the caller's stack.
    if (!alive)
        disconnect();
    return done;
}

// Runs call on a ready connection, at most twice. During the quiet period it fails at once without
// touching the server.
template <typename Call> bool PulseMixer::retried(Call call)
{
    // One deadline for the whole call, retry included.
    if (!silentUntil_.hasExpired())
        return false;
    deadline_ = QDeadlineTimer(kAnswerTimeoutMs);
    // A connection kept from an earlier call may belong to a server that has
    // restarted since: it fails on first use, and the call is made once more
    // on a fresh one.
    const bool kept = context_ != nullptr;
    if (connect() && call())
        return true;
    // A connection opened by this very call gets no second try.
    if (!kept || deadline_.hasExpired())
        return false;
    // Without this, connect() would hand back the old context if it still reports itself ready.
    disconnect();
    return connect() && call();
}

// Each side is the loudest of its channels: front left 30000 and rear left 20000 give a left of
// 30000 before conversion.
std::optional<ChannelLevels> PulseMixer::levels()
{
    SinkVolume sink;
    if (!retried([&] { return querySink(&sink); }))
        return std::nullopt;
    pa_volume_t left = 0, right = 0, other = 0;
    bool hasLeft = false, hasRight = false;
    for (int i = 0; i < sink.volume.channels; ++i) {
        const pa_channel_position_t position = sink.map.map[i];
        const pa_volume_t value = sink.volume.values[i];
        if (isLeft(position)) {
            left = std::max(left, value);
            hasLeft = true;
        } else if (isRight(position)) {
            right = std::max(right, value);
            hasRight = true;
        } else {
            other = std::max(other, value);
        }
    }
    // A side without channels borrows from the rest. On a mono sink left takes the single value,
    // and right then copies it from left.
    if (!hasLeft)
        left = std::max(right, other);
    if (!hasRight)
        right = std::max(left, other);
    return ChannelLevels{fromPulse(left), fromPulse(right)};
}

// Reads the sink first, because the new volume must have its channel count and order. Query and
// change share one deadline, and a retry repeats both.
bool PulseMixer::setLevels(ChannelLevels levels)
{
    const pa_volume_t left = toPulse(levels.left);
    const pa_volume_t right = toPulse(levels.right);
    return retried([&] {
        SinkVolume sink;
        if (!querySink(&sink))
            return false;
        pa_cvolume volume = sink.volume;
        for (int i = 0; i < volume.channels; ++i) {
            const pa_channel_position_t position = sink.map.map[i];
            // Channels of neither side follow the louder one: with left 20000 and right 40000, the
            // centre gets the right value. Earlier differences between channels of one side are
            // evened out.
            volume.values[i] = isLeft(position)    ? left
                               : isRight(position) ? right
                                                   : std::max(left, right);
        }
        return await(
            pa_context_set_sink_volume_by_name(context_, kSink, &volume, nullptr, nullptr));
    });
}

bool PulseMixer::setMute(bool mute)
{
    return retried([&] {
        return await(
            pa_context_set_sink_mute_by_name(context_, kSink, mute ? 1 : 0, nullptr, nullptr));
    });
}

std::optional<bool> PulseMixer::muted()
{
    SinkVolume sink;
    if (!retried([&] { return querySink(&sink); }))
        return std::nullopt;
    return sink.mute;
}

// Calling this again replaces the earlier watch, and the new one is built before the old one is
// destroyed.
void PulseMixer::watch(std::function<void()> changed)
{
    watch_ = std::make_unique<PulseSinkWatch>(std::move(changed));
}
