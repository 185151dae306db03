#include "volume/VolumeControl.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kFullLevel = 65535.0;

quint32 Scaled(quint32 level, int percent)
{
    return quint32(std::lround(double(level) * percent / 100.0));
}
} // namespace

TssVolumeController::TssVolumeController(std::unique_ptr<Mixer> mixer, QObject* parent)
    : QObject(parent), mixer_(std::move(mixer))
{
    mixer_->Watch([this] { emit Changed(); });
    SetMute(false);
    ReadVolume();
}

void TssVolumeController::SetMute(bool value)
{
    FMute = value;
    mixer_->SetMute(value);
}

bool TssVolumeController::ReadMute()
{
    if (const std::optional<bool> muted = mixer_->Muted())
        FMute = *muted;
    return FMute;
}

int TssVolumeController::Volume()
{
    ReadVolume();
    return FVolume;
}

void TssVolumeController::SetVolume(int value)
{
    if (value < 0 || value > 100)
        return;
    FVolume = value;
    ApplyVolume(FVolume, FBalance);
}

int TssVolumeController::Balance()
{
    ReadVolume();
    return FBalance;
}

void TssVolumeController::SetBalance(int value)
{
    if (value < -100 || value > 100)
        return;
    FBalance = value;
    ApplyVolume(FVolume, FBalance);
}

ChannelLevels TssVolumeController::LevelsFor(int volume, int balance)
{
    const auto level = quint32(std::lround(volume * kFullLevel / 100.0));
    if (balance >= 0)
        return {Scaled(level, 100 - balance), level};
    return {level, Scaled(level, 100 + balance)};
}

void TssVolumeController::VolumeFor(ChannelLevels levels, int* volume, int* balance)
{
    const quint32 loudest = std::max(levels.left, levels.right);
    *volume = int(std::lround(loudest * 100.0 / kFullLevel));
    if (*volume == 0)
        *balance = 0;
    else
        *balance = int(std::lround((double(levels.right) - double(levels.left)) * 100.0 / loudest));
}

void TssVolumeController::ApplyVolume(int volume, int balance)
{
    mixer_->SetLevels(LevelsFor(volume, balance));
}

void TssVolumeController::ReadVolume()
{
    if (const std::optional<ChannelLevels> levels = mixer_->Levels())
        VolumeFor(*levels, &FVolume, &FBalance);
}
