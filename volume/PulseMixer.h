// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Mixer.h"

#include <QDeadlineTimer>

#include <memory>
#include <optional>

struct pa_mainloop;
struct pa_context;
struct pa_operation;

// The default output ("@DEFAULT_SINK@") of the sound server, used
// synchronously. A level of 65535 is the sink's normal volume; left levels go
// to left-side channels, right levels to right-side ones, and a mono or
// centre channel takes the larger. A server that is gone is asked again on
// the next call; one that restarted is reached again by the same call. No
// call waits more than 250 ms; after a server that did not answer, calls
// fail at once for two seconds.
class PulseMixer : public Mixer
{
public:
    PulseMixer();
    ~PulseMixer() override;
    PulseMixer(const PulseMixer&) = delete;
    PulseMixer& operator=(const PulseMixer&) = delete;

    bool setLevels(ChannelLevels levels) override;
    std::optional<ChannelLevels> levels() override;
    bool setMute(bool mute) override;
    std::optional<bool> muted() override;
    void watch(std::function<void()> changed) override;

private:
    struct SinkVolume;
    bool connect();
    // Runs call on the connection; when a kept connection fails, once more on a new one.
    template <typename Call> bool retried(Call call);
    // One pass of the loop, waiting at most 100 ms for the server.
    bool step();
    bool querySink(SinkVolume* sink);
    void disconnect();
    // Runs the loop until the operation is done; false when the server went away.
    bool await(pa_operation* operation);

    // When the call under way gives up on the server.
    QDeadlineTimer deadline_;
    // A server that did not answer is not asked again before this.
    QDeadlineTimer silentUntil_{0};
    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    std::unique_ptr<class PulseSinkWatch> watch_;
};
