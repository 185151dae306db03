// SPDX-License-Identifier: GPL-3.0-or-later
#include "PulseSinkWatch.h"

#include <QTimer>

#include <pulse/pulseaudio.h>

namespace
{
// How long a server that went away is given before the watch connects again.
constexpr int kReconnectDelayMs = 500;
} // namespace

PulseSinkWatch::PulseSinkWatch(std::function<void()> changed, QObject* parent)
    : QObject(parent), changed_(std::move(changed))
{
    connect();
}

PulseSinkWatch::~PulseSinkWatch()
{
    disconnect();
}

void PulseSinkWatch::connect()
{
    loop_ = pa_threaded_mainloop_new();
    if (!loop_ || pa_threaded_mainloop_start(loop_) < 0) {
        // A loop that could not be made or started is given up here, and no new try follows: only
        // a failed context posts reconnect.
        disconnect();
        return;
    }
    // The loop's thread is already running, so the lock keeps it from touching the context before
    // both callbacks are set.
    pa_threaded_mainloop_lock(loop_);
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Orvel volume watch");
    pa_context_set_state_callback(context_, &PulseSinkWatch::onState, this);
    pa_context_set_subscribe_callback(
        context_,
        [](pa_context*, pa_subscription_event_type_t, uint32_t, void* self) {
            static_cast<PulseSinkWatch*>(self)->post(&PulseSinkWatch::deliver);
        },
        this);
    // A server that is not there yet is waited for.
    pa_context_connect(context_, nullptr, PA_CONTEXT_NOFAIL, nullptr);
    pa_threaded_mainloop_unlock(loop_);
}

void PulseSinkWatch::onState(pa_context* context, void* data)
{
    auto* self = static_cast<PulseSinkWatch*>(data);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        pa_operation_unref(pa_context_subscribe(
            context,
            pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER),
            nullptr, nullptr));
        // A server that came back may hold other levels than the one that left.
        self->post(&PulseSinkWatch::deliver);
        break;
    case PA_CONTEXT_FAILED:
        // Posted, not called: disconnect stops libpulse's thread, and that thread cannot wait for
        // its own end.
        self->post(&PulseSinkWatch::reconnect);
        break;
    default:
        break;
    }
}

void PulseSinkWatch::post(void (PulseSinkWatch::*call)())
{
    std::atomic<bool>& pending =
        call == &PulseSinkWatch::deliver ? changePending_ : reconnectPending_;
    // Three events before deliver runs give false, true, true here, so one call is queued.
    if (!pending.exchange(true))
        QMetaObject::invokeMethod(this, call, Qt::QueuedConnection);
}

void PulseSinkWatch::deliver()
{
    // Cleared before changed_ runs, so that an event arriving meanwhile queues another call
    // instead of being lost.
    changePending_ = false;
    if (changed_)
        changed_();
}

void PulseSinkWatch::reconnect()
{
    disconnect();
    // Cleared only once the old context is gone, so that it cannot queue a second reconnect.
    reconnectPending_ = false;
    QTimer::singleShot(kReconnectDelayMs, this, [this] {
        if (!loop_)
            connect();
    });
}

void PulseSinkWatch::disconnect()
{
    if (!loop_)
        return;
    pa_threaded_mainloop_lock(loop_);
    if (context_) {
        // The callbacks go first, since disconnecting changes the state and would otherwise call
        // onState.
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_set_subscribe_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
    // Stopping waits for the loop's thread, which needs this lock to finish; holding it here would
    // deadlock.
    pa_threaded_mainloop_unlock(loop_);
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}
