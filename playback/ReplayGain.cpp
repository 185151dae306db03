// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReplayGain.h"

#include "tags/FileTags.h"

#include <cmath>

// Maps the mode to its settings word and back, and turns a track's loudness tags into one
// multiplier for its samples. replayGainModeNamed() compares against replayGainModeName(), so each
// word is spelled in one place.
QString replayGainModeName(ReplayGainMode mode)
{
    switch (mode) {
    case ReplayGainMode::Track:
        return QStringLiteral("track");
    case ReplayGainMode::Album:
        return QStringLiteral("album");
    case ReplayGainMode::Off:
        break;
    }
    return QStringLiteral("off");
}

std::optional<ReplayGainMode> replayGainModeNamed(const QString& name)
{
    const QString word = name.trimmed().toLower();
    for (ReplayGainMode mode :
         {ReplayGainMode::Off, ReplayGainMode::Track, ReplayGainMode::Album}) {
        if (word == replayGainModeName(mode))
            return mode;
    }
    return std::nullopt;
}

LoudnessTags readLoudnessTags(const QString& path)
{
    return readFileTags(path).loudness;
}

double replayGainFactor(const LoudnessTags& tags, ReplayGainMode mode)
{
    if (mode == ReplayGainMode::Off)
        return 1.0;
    const bool album = mode == ReplayGainMode::Album;
    std::optional<double> gain = album ? tags.albumGain : tags.trackGain;
    std::optional<double> peak = album ? tags.albumPeak : tags.trackPeak;
    if (!gain) {
        gain = album ? tags.trackGain : tags.albumGain;
        // The peak changes over together with the gain, so the limit below belongs to the level in
        // use.
        peak = album ? tags.trackPeak : tags.albumPeak;
    }
    if (!gain)
        return 1.0;
    double factor = std::pow(10.0, *gain / 20.0);
    // A gain of 6 dB gives about 2.0; with a peak of 0.8 the product is 1.6, so the factor drops
    // to 1.25. A peak of 0 never gets to the division.
    if (peak && factor * *peak > 1.0)
        factor = 1.0 / *peak;
    return factor;
}
