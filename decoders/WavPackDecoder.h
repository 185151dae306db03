// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AudioDecoder.h"

#include <vector>

struct WavpackContext;

// A WavPack file decoded by libwavpack: lossless, or hybrid with its
// correction file (the same name with ".wvc") made whole when it lies
// beside; integer samples of 16 bits or fewer as S16, wider ones as S32,
// float ones as float.
class WavPackDecoder : public AudioDecoder
{
public:
    WavPackDecoder() = default;
    ~WavPackDecoder() override;
    WavPackDecoder(const WavPackDecoder&) = delete;
    WavPackDecoder& operator=(const WavPackDecoder&) = delete;

    bool open(const QString& path, QString* error) override;
    void close() override;
    bool isOpen() const override { return context_ != nullptr; }

    PcmFormat format() const override { return format_; }
    qint64 lengthFrames() const override { return lengthFrames_; }

    void seekFrame(qint64 frame) override;
    qint64 readFrames(char* dst, qint64 maxFrames) override;

    // Whether the correction file was found and is read.
    bool isLossless() const { return lossless_; }

private:
    WavpackContext* context_ = nullptr;
    PcmFormat format_;
    int shift_ = 0; // how far integer samples move up to their type's top
    qint64 lengthFrames_ = 0;
    qint64 readFrame_ = 0;
    bool ended_ = false;
    bool lossless_ = false;
    std::vector<qint32> unpacked_;
};
