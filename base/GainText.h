// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// "-6.5 dB", "+1.20 dB", "-6.5": a ReplayGain value in dB; none for a text
// that does not read or lies outside what any track needs (±60 dB).
std::optional<double> gainFromText(const QString& text);
// A peak as a share of full scale; none past 100 or not above 0.
std::optional<double> peakFromText(const QString& text);
// The largest peak any track states truthfully.
inline constexpr double kLargestPeak = 100.0;
