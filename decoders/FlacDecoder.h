// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AudioDecoder.h"

#include <FLAC/stream_decoder.h>

#include <vector>

// One FLAC file decoded by libFLAC. Its length is the sample count its
// stream header states; a stream that does not state one is counted once
// when it opens. Samples of more than 16 bits are cut to 16.
class FlacDecoder : public AudioDecoder
{
public:
    FlacDecoder();
    ~FlacDecoder() override;
    FlacDecoder(const FlacDecoder&) = delete;
    FlacDecoder& operator=(const FlacDecoder&) = delete;

    bool open(const QString& path, QString* error) override;
    void close() override;
    bool isOpen() const override { return open_; }

    PcmFormat format() const override { return format_; }
    qint64 lengthFrames() const override { return lengthFrames_; }

    void seekFrame(qint64 frame) override;
    qint64 readFrames(char* dst, qint64 maxFrames) override;

    // Called by libFLAC while it decodes.
    struct StreamInfo {
        unsigned rate = 0;
        unsigned channels = 0;
        unsigned bits = 0;
        quint64 totalFrames = 0;
    };
    void takeStreamInfo(const StreamInfo& info) { info_ = info; }
    bool takeBlock(const int* const* channels, unsigned frames, unsigned channelCount,
                   unsigned bits);

private:
    qint64 countFrames();

    FLAC__StreamDecoder* decoder_ = nullptr;
    bool open_ = false;
    bool ended_ = false;
    StreamInfo info_;
    PcmFormat format_;
    qint64 lengthFrames_ = 0;
    qint64 readFrame_ = 0; // the next frame readFrames hands out
    // Decoded and not yet handed out, in the format's sample type: libFLAC
    // decodes a block at a time.
    std::vector<char> pending_;
    size_t pendingAt_ = 0;
};
