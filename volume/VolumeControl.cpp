// SPDX-License-Identifier: GPL-3.0-or-later
#include "volume/VolumeControl.h"

#include <algorithm>
#include <cmath>

namespace
{
// Turns a volume and a balance into a pair of channel levels and back, over a mixer it owns. A
// setter stores its value and writes both levels; a getter asks the mixer first, so reading either
// value refreshes both. The setters do not read first: each combines its new value with the other
// field as last known.
constexpr double kFullLevel = 65535.0;

quint32 scaled(quint32 level, int percent)
{
    return quint32(std::lround(double(level) * percent / 100.0));
}
} // namespace

VolumeControl::VolumeControl(std::unique_ptr<Mixer> mixer, QObject* parent)
    : QObject(parent), mixer_(std::move(mixer))
{
    mixer_->watch([this] { emit changed(); });
    setMute(false);
    readVolume();
}

void VolumeControl::setMute(bool value)
{
    mute_ = value;
    mixer_->setMute(value);
}

bool VolumeControl::readMute()
{
    if (const std::optional<bool> muted = mixer_->muted())
        mute_ = *muted;
    return mute_;
}

int VolumeControl::volume()
{
    readVolume();
    return volume_;
}

void VolumeControl::setVolume(int value)
{
    if (value < 0 || value > 100)
        return;
    volume_ = value;
    applyVolume(volume_, balance_);
}

int VolumeControl::balance()
{
    readVolume();
    return balance_;
}

void VolumeControl::setBalance(int value)
{
    if (value < -100 || value > 100)
        return;
    balance_ = value;
    applyVolume(volume_, balance_);
}

// The louder side carries the volume and the balance lowers the other: volume 50 and balance 20
// give right 32768 and left 80 percent of it, 26214.
ChannelLevels VolumeControl::levelsFor(int volume, int balance)
{
    const auto level = quint32(std::lround(volume * kFullLevel / 100.0));
    if (balance >= 0)
        return {scaled(level, 100 - balance), level};
    return {level, scaled(level, 100 + balance)};
}

void VolumeControl::volumeFor(ChannelLevels levels, int* volume, int* balance)
{
    const quint32 loudest = std::max(levels.left, levels.right);
    *volume = int(std::lround(loudest * 100.0 / kFullLevel));
    // Levels of 0 have no ratio to take a balance from, and levels that round to volume 0, such as
    // 300, count as centred too.
    if (*volume == 0)
        *balance = 0;
    else
        *balance = int(std::lround((double(levels.right) - double(levels.left)) * 100.0 / loudest));
}

void VolumeControl::applyVolume(int volume, int balance)
{
    mixer_->setLevels(levelsFor(volume, balance));
}

void VolumeControl::readVolume()
{
    if (const std::optional<ChannelLevels> levels = mixer_->levels())
        volumeFor(*levels, &volume_, &balance_);
}
