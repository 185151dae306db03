// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeardTime.h"

#include <algorithm>

void HeardTime::start(qint64 lengthMs)
{
    // A track of 180000 ms needs 90000; from eight minutes up, kEnoughMs is the limit.
    neededMs_ = lengthMs > 0 ? std::min(lengthMs / 2, kEnoughMs) : -1;
    heardMs_ = 0;
    lastMs_ = 0;
    counted_ = false;
}

bool HeardTime::reached(qint64 ms)
{
    const qint64 step = ms - lastMs_;
    if (lastMs_ >= 0 && step > 0 && step <= kLongestStepMs)
        heardMs_ += step;
    // Updated even when the step was not counted, so the next one is measured from here.
    lastMs_ = ms;
    if (counted_ || neededMs_ < 0 || heardMs_ < neededMs_)
        return false;
    counted_ = true;
    return true;
}
