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

    bool SetLevels(ChannelLevels levels) override;
    std::optional<ChannelLevels> Levels() override;
    bool SetMute(bool mute) override;
    std::optional<bool> Muted() override;
    void Watch(std::function<void()> changed) override;

private:
    struct SinkVolume;
    bool Connect();
    // Runs call on the connection; when a kept connection fails, once more on a new one.
    template <typename Call> bool Retried(Call call);
    // One pass of the loop, waiting at most 100 ms for the server.
    bool Step();
    bool QuerySink(SinkVolume* sink);
    void Disconnect();
    // Runs the loop until the operation is done; false when the server went away.
    bool Await(pa_operation* operation);

    // When the call under way gives up on the server.
    QDeadlineTimer deadline_;
    // A server that did not answer is not asked again before this.
    QDeadlineTimer silentUntil_{0};
    pa_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    std::unique_ptr<class PulseSinkWatch> watch_;
};
