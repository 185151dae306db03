// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AudioDecoder.h"

#include <memory>

struct OggVorbis_File;

// One Ogg Vorbis file decoded by libvorbisfile, its length from the stream's
// last granule position. Chained streams play when every link has the same
// rate and channels.
class VorbisDecoder : public AudioDecoder
{
public:
    VorbisDecoder();
    ~VorbisDecoder() override;
    VorbisDecoder(const VorbisDecoder&) = delete;
    VorbisDecoder& operator=(const VorbisDecoder&) = delete;

    bool open(const QString& path, QString* error) override;
    void close() override;
    bool isOpen() const override { return open_; }

    PcmFormat format() const override { return format_; }
    ChannelOrder channelOrder() const override { return ChannelOrder::Vorbis; }
    qint64 lengthFrames() const override { return lengthFrames_; }

    void seekFrame(qint64 frame) override;
    qint64 readFrames(char* dst, qint64 maxFrames) override;

private:
    std::unique_ptr<OggVorbis_File> file_;
    bool open_ = false;
    bool ended_ = false;
    PcmFormat format_;
    qint64 lengthFrames_ = 0;
    qint64 readFrame_ = 0;
};
