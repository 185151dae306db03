#pragma once

#include <QtGlobal>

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
    virtual bool SetLevels(ChannelLevels levels) = 0;
    virtual std::optional<ChannelLevels> Levels() = 0;
    virtual bool SetMute(bool mute) = 0;
};

// No mixer at all: every call reaches nothing.
class NullMixer : public Mixer
{
public:
    bool SetLevels(ChannelLevels) override { return false; }
    std::optional<ChannelLevels> Levels() override { return std::nullopt; }
    bool SetMute(bool) override { return false; }
};
