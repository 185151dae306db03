// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// True when the file's first MPEG frame carries an encoder tag ("Xing" or
// "Info") that states the stream's size in bytes, the file really holds that
// many bytes, and the frame count it states (when it states one) is borne out
// by the sizes of the stream's own frames: then the tag's length can be
// trusted without a scan. A file cut short, a count too small or too large,
// or a file without such a tag gives false.
bool encoderTagMatchesFile(const QString& path);

// What the LAME tag in the first frame says of the stream's loudness:
// ReplayGain in dB for the track and the album, and the peak (1.0 is full
// scale); each absent where the encoder left it out.
struct LameReplayGain {
    std::optional<double> track;
    std::optional<double> album;
    std::optional<double> peak;
};
LameReplayGain lameReplayGain(const QString& path);
