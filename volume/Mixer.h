// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

// The two channel levels of the speakers' master volume, 0..65535 each.
struct ChannelLevels {
    quint32 left = 0;
    quint32 right = 0;
};

// The system's master volume and mute switch. Calls that cannot reach the
// mixer change nothing and report it only through their result.
class Mixer
{
public:
    virtual ~Mixer() = default;
    virtual bool setLevels(ChannelLevels levels) = 0;
    virtual std::optional<ChannelLevels> levels() = 0;
    virtual bool setMute(bool mute) = 0;
    // The mute switch as the system has it now; none when it cannot be asked.
    virtual std::optional<bool> muted() = 0;
    // Calls changed, on the thread that called Watch, after the levels or the
    // mute switch changed, by this program or another one. A mixer that
    // cannot tell never calls it.
    virtual void watch(std::function<void()> changed) { (void)changed; }
};

// No mixer at all: every call reaches nothing.
class NullMixer : public Mixer
{
public:
    bool setLevels(ChannelLevels) override { return false; }
    std::optional<ChannelLevels> levels() override { return std::nullopt; }
    bool setMute(bool) override { return false; }
    std::optional<bool> muted() override { return std::nullopt; }
};
