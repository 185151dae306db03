// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <atomic>
#include <functional>

struct pa_threaded_mainloop;
struct pa_context;

// Tells when the sound server's sinks or its default sink change, from this
// program or any other (a volume applet, a media key). The server is
// listened to on a thread of libpulse's; changed runs on the thread that made
// the watch, once for a burst of changes. A server that goes away is waited
// for, and when it is back, changed runs once more.
class PulseSinkWatch : public QObject
{
    Q_OBJECT
public:
    explicit PulseSinkWatch(std::function<void()> changed, QObject* parent = nullptr);
    ~PulseSinkWatch() override;

private:
    void connect();
    void disconnect();
    // Called on libpulse's thread.
    void post(void (PulseSinkWatch::*call)());
    void deliver();
    void reconnect();
    static void onState(pa_context* context, void* self);

    std::function<void()> changed_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    std::atomic<bool> changePending_{false};
    std::atomic<bool> reconnectPending_{false};
};
