// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AudioDecoder.h"

#include <array>
#include <memory>
#include <vector>

// A file of three to eight channels mixed down to stereo as it is decoded,
// with the usual coefficients: centre and surrounds at -3 dB into both
// sides, the LFE left out, scaled so that no sum passes full scale. Handed
// on as float, so that the mix loses nothing of what the file holds.
class Downmix : public AudioDecoder
{
public:
    explicit Downmix(std::unique_ptr<AudioDecoder> file);

    // The channel counts it mixes (the file's own layouts for each).
    static bool mixes(int channels) { return channels >= 3 && channels <= 8; }

    bool open(const QString& path, QString* error) override { return file_->open(path, error); }
    void close() override { file_->close(); }
    bool isOpen() const override { return file_->isOpen(); }

    PcmFormat format() const override { return format_; }
    qint64 lengthFrames() const override { return file_->lengthFrames(); }

    void seekFrame(qint64 frame) override { file_->seekFrame(frame); }
    qint64 readFrames(char* dst, qint64 maxFrames) override;

private:
    std::unique_ptr<AudioDecoder> file_;
    PcmFormat format_;
    // Each channel's share of the left and the right output.
    std::vector<std::array<float, 2>> shares_;
    std::vector<char> scratch_;
};
