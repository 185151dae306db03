// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "volume/Mixer.h"

#include <memory>
#include <vector>

// A mixer that keeps the levels as written, like a sound card that stores
// them exactly; the test holds the state to look at and change it.
struct FakeMixerState {
    ChannelLevels levels{13107, 13107}; // volume 20
    bool mute = true;
    bool reachable = true;
    int levelWrites = 0;
    std::vector<ChannelLevels> written; // every level pair written, in order
    int muteWrites = 0;
    std::function<void()> changed; // what the watch calls

    // Another program changes the system's volume or mute.
    void changeOutside(ChannelLevels newLevels, bool newMute)
    {
        levels = newLevels;
        mute = newMute;
        if (changed)
            changed();
    }
};

class FakeMixer : public Mixer
{
public:
    explicit FakeMixer(std::shared_ptr<FakeMixerState> state) : state_(std::move(state)) {}
    bool setLevels(ChannelLevels levels) override
    {
        if (!state_->reachable)
            return false;
        state_->levels = levels;
        ++state_->levelWrites;
        state_->written.push_back(levels);
        return true;
    }
    std::optional<ChannelLevels> levels() override
    {
        if (!state_->reachable)
            return std::nullopt;
        return state_->levels;
    }
    bool setMute(bool mute) override
    {
        if (!state_->reachable)
            return false;
        state_->mute = mute;
        ++state_->muteWrites;
        return true;
    }
    std::optional<bool> muted() override
    {
        if (!state_->reachable)
            return std::nullopt;
        return state_->mute;
    }
    void watch(std::function<void()> changed) override { state_->changed = std::move(changed); }

private:
    std::shared_ptr<FakeMixerState> state_;
};
