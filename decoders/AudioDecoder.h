// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PcmFormat.h"

#include <QString>

// The order in which a file's channels come (for files of more than two).
enum class ChannelOrder {
    Wave,   // WAV's: FL FR FC LFE BL BR SL SR (also FLAC's, WavPack's, FFmpeg's)
    Vorbis, // Vorbis's: FL FC FR, then the surrounds, the LFE last
};

// One sound file decoded to PCM in the sample type it holds (see PcmFormat),
// with its exact length and sample-exact seeking. A decoder is made for one
// format (see AudioFile.h).
class AudioDecoder
{
public:
    virtual ~AudioDecoder() = default;

    // False with *error saying what is wrong with the file (missing,
    // unreadable, not a stream of the decoder's format); nothing is open then.
    virtual bool open(const QString& path, QString* error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    virtual PcmFormat format() const = 0;
    virtual ChannelOrder channelOrder() const { return ChannelOrder::Wave; }
    virtual qint64 lengthFrames() const = 0;

    // Moves the read position to frame (clamped to the length).
    virtual void seekFrame(qint64 frame) = 0;
    // Decodes up to maxFrames frames into dst; 0 once the stream has ended.
    // A damaged stretch ends the stream there. Never more than the length.
    virtual qint64 readFrames(char* dst, qint64 maxFrames) = 0;
};
