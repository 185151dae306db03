// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// How much of a track the user has heard: the time its position went on
// while it played, so that a seek forward does not count what it skipped
// and a pause counts nothing. A track counts as played once half of it, or
// four minutes, whichever is less, has been heard.
class HeardTime
{
public:
    static constexpr qint64 kEnoughMs = 4 * 60 * 1000;
    // Position reports come every tick; a longer step is a jump, not play.
    static constexpr qint64 kLongestStepMs = 1000;

    // A track starts (lengthMs -1: not known, so never enough).
    void start(qint64 lengthMs);
    // The position jumped there (a seek): nothing heard on the way.
    void seeked(qint64 ms) { lastMs_ = ms; }
    // The position is ms now. True the one time the track becomes played.
    bool reached(qint64 ms);
    qint64 heardMs() const { return heardMs_; }

private:
    qint64 neededMs_ = -1;
    qint64 heardMs_ = 0;
    qint64 lastMs_ = -1;
    bool counted_ = false;
};
