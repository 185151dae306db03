// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AudioDecoder.h"

struct OggOpusFile;

// One Ogg Opus file decoded by libopusfile, always as 48 kHz stereo (what
// every Opus stream decodes to; more channels are mixed down), with the
// stream's output gain applied. Its length is the stream's own sample count.
class OpusDecoder : public AudioDecoder
{
public:
    OpusDecoder() = default;
    ~OpusDecoder() override;
    OpusDecoder(const OpusDecoder&) = delete;
    OpusDecoder& operator=(const OpusDecoder&) = delete;

    bool open(const QString& path, QString* error) override;
    void close() override;
    bool isOpen() const override { return file_ != nullptr; }

    PcmFormat format() const override { return file_ ? PcmFormat{48000, 2} : PcmFormat{}; }
    qint64 lengthFrames() const override { return lengthFrames_; }

    void seekFrame(qint64 frame) override;
    qint64 readFrames(char* dst, qint64 maxFrames) override;

private:
    OggOpusFile* file_ = nullptr;
    bool ended_ = false;
    qint64 lengthFrames_ = 0;
    qint64 readFrame_ = 0;
};
