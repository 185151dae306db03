// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Mixer.h"

#include <QObject>

#include <memory>

// The speakers' master volume (0..100), balance (-100 left only .. 100 right
// only) and mute switch, over a mixer of 0..65535 channel levels. Levels are
// rounded to the nearest in both directions, so a volume written reads back
// as itself. Values out of range are ignored; mixer failures are never
// reported: the fields keep what was last written or read.
class VolumeControl : public QObject
{
    Q_OBJECT
public:
    // Unmutes the speakers and takes the volume and balance they have now.
    explicit VolumeControl(std::unique_ptr<Mixer> mixer, QObject* parent = nullptr);

    // The value last written through the controller, not the system's state.
    bool mute() const { return mute_; }
    // Writes to the mixer on every call, also with the value it already has.
    void setMute(bool value);
    // Asks the mixer for the mute switch as the system has it now; keeps the
    // last known value when the mixer does not answer.
    bool readMute();

    // Each read asks the mixer and updates both volume and balance.
    int volume();
    void setVolume(int value);
    int balance();
    void setBalance(int value);

signals:
    // The system's volume or mute changed, from here or from another program
    // (when the mixer can tell).
    void changed();

private:
    // The level pair a volume and balance give, and the volume and balance a
    // level pair reads as.
    static ChannelLevels levelsFor(int volume, int balance);
    static void volumeFor(ChannelLevels levels, int* volume, int* balance);

    void applyVolume(int volume, int balance);
    void readVolume();

    std::unique_ptr<Mixer> mixer_;
    bool mute_ = false;
    int volume_ = 0;
    int balance_ = 0;
};
