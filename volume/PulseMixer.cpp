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
const char* const kSink = "@DEFAULT_SINK@";

pa_volume_t ToPulse(quint32 level)
{
    return pa_volume_t(
        std::lround(double(std::min<quint32>(level, 65535)) * PA_VOLUME_NORM / 65535.0));
}

quint32 FromPulse(pa_volume_t volume)
{
    return quint32(std::min<long>(65535, std::lround(double(volume) * 65535.0 / PA_VOLUME_NORM)));
}

bool IsLeft(pa_channel_position_t position)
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

bool IsRight(pa_channel_position_t position)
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

struct PulseMixer::SinkVolume {
    bool found = false;
    pa_cvolume volume{};
    pa_channel_map map{};
    bool mute = false;
};

PulseMixer::PulseMixer() = default;

PulseMixer::~PulseMixer()
{
    Disconnect();
}

void PulseMixer::Disconnect()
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

bool PulseMixer::Connect()
{
    if (context_ && pa_context_get_state(context_) == PA_CONTEXT_READY)
        return true;
    Disconnect();
    loop_ = pa_mainloop_new();
    context_ = pa_context_new(pa_mainloop_get_api(loop_), "Orvel volume");
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        Disconnect();
        return false;
    }
    while (!deadline_.hasExpired()) {
        const pa_context_state_t state = pa_context_get_state(context_);
        if (state == PA_CONTEXT_READY)
            return true;
        if (!PA_CONTEXT_IS_GOOD(state) || !Step())
            break;
    }
    if (deadline_.hasExpired())
        silentUntil_ = QDeadlineTimer(kQuietAfterSilenceMs);
    Disconnect();
    return false;
}

bool PulseMixer::Step()
{
    const qint64 left = qMax<qint64>(0, deadline_.remainingTime());
    return pa_mainloop_prepare(loop_, int(qMin<qint64>(left, 100)) * 1000) >= 0 &&
           pa_mainloop_poll(loop_) >= 0 && pa_mainloop_dispatch(loop_) >= 0;
}

bool PulseMixer::QuerySink(SinkVolume* sink)
{
    return Await(pa_context_get_sink_info_by_name(
               context_, kSink,
               [](pa_context*, const pa_sink_info* info, int eol, void* data) {
                   auto* s = static_cast<SinkVolume*>(data);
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

bool PulseMixer::Await(pa_operation* operation)
{
    if (!operation) {
        Disconnect();
        return false;
    }
    bool alive = true;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        if (deadline_.hasExpired())
            silentUntil_ = QDeadlineTimer(kQuietAfterSilenceMs);
        if (deadline_.hasExpired() || !Step() ||
            !PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) {
            alive = false;
            break;
        }
    }
    const bool done = alive && pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_unref(operation);
    if (!alive)
        Disconnect();
    return done;
}

template <typename Call> bool PulseMixer::Retried(Call call)
{
    // One deadline for the whole call, retry included.
    if (!silentUntil_.hasExpired())
        return false;
    deadline_ = QDeadlineTimer(kAnswerTimeoutMs);
    // A connection kept from an earlier call may belong to a server that has
    // restarted since: it fails on first use, and the call is made once more
    // on a fresh one.
    const bool kept = context_ != nullptr;
    if (Connect() && call())
        return true;
    if (!kept || deadline_.hasExpired())
        return false;
    Disconnect();
    return Connect() && call();
}

std::optional<ChannelLevels> PulseMixer::Levels()
{
    SinkVolume sink;
    if (!Retried([&] { return QuerySink(&sink); }))
        return std::nullopt;
    pa_volume_t left = 0, right = 0, other = 0;
    bool hasLeft = false, hasRight = false;
    for (int i = 0; i < sink.volume.channels; ++i) {
        const pa_channel_position_t position = sink.map.map[i];
        const pa_volume_t value = sink.volume.values[i];
        if (IsLeft(position)) {
            left = std::max(left, value);
            hasLeft = true;
        } else if (IsRight(position)) {
            right = std::max(right, value);
            hasRight = true;
        } else {
            other = std::max(other, value);
        }
    }
    if (!hasLeft)
        left = std::max(right, other);
    if (!hasRight)
        right = std::max(left, other);
    return ChannelLevels{FromPulse(left), FromPulse(right)};
}

bool PulseMixer::SetLevels(ChannelLevels levels)
{
    const pa_volume_t left = ToPulse(levels.left);
    const pa_volume_t right = ToPulse(levels.right);
    return Retried([&] {
        SinkVolume sink;
        if (!QuerySink(&sink))
            return false;
        pa_cvolume volume = sink.volume;
        for (int i = 0; i < volume.channels; ++i) {
            const pa_channel_position_t position = sink.map.map[i];
            volume.values[i] = IsLeft(position)    ? left
                               : IsRight(position) ? right
                                                   : std::max(left, right);
        }
        return Await(
            pa_context_set_sink_volume_by_name(context_, kSink, &volume, nullptr, nullptr));
    });
}

bool PulseMixer::SetMute(bool mute)
{
    return Retried([&] {
        return Await(
            pa_context_set_sink_mute_by_name(context_, kSink, mute ? 1 : 0, nullptr, nullptr));
    });
}

std::optional<bool> PulseMixer::Muted()
{
    SinkVolume sink;
    if (!Retried([&] { return QuerySink(&sink); }))
        return std::nullopt;
    return sink.mute;
}

void PulseMixer::Watch(std::function<void()> changed)
{
    watch_ = std::make_unique<PulseSinkWatch>(std::move(changed));
}
