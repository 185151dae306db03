// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeardClock.h"

#include <algorithm>

namespace
{
// Readings older than this no longer count: the sink's clock and the
// system's may part by a little over minutes.
constexpr qint64 kRememberUsec = 5'000'000;
} // namespace

void HeardClock::reset(int sampleRate)
{
    rate_ = sampleRate;
    readings_.clear();
}

void HeardClock::addReading(qint64 takenUsec, qint64 frame)
{
    if (readings_.empty())
        origin_ = takenUsec;
    readings_.push_back({takenUsec, frame - framesIn(takenUsec - origin_)});
    while (readings_.front().takenUsec < takenUsec - kRememberUsec)
        readings_.pop_front();
}

qint64 HeardClock::frameAt(qint64 nowUsec) const
{
    const auto furthestBack =
        std::min_element(readings_.begin(), readings_.end(), [](const auto& a, const auto& b) {
            return a.frameAtOrigin < b.frameAtOrigin;
        });
    return furthestBack->frameAtOrigin + framesIn(nowUsec - origin_);
}
