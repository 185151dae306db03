// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/AudioContainer.h"
#include "decoders/AudioDecoder.h"
#include "decoders/Mp4Trim.h"

#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

// An M4A (AAC, ALAC), ADTS or Monkey's Audio file decoded by FFmpeg. Every
// sample the codec makes is decoded, and the encoder's delay and padding
// are cut here, to the sample, from what the file states (FFmpeg's own
// trimming is off: it is not exact in every file). Seeks are exact: the
// codec starts two packets ahead of the place and what comes before it is
// dropped. Its errors are FFmpeg's words, which the program puts after its own.
class FfmpegDecoder : public AudioDecoder
{
public:
    FfmpegDecoder(AudioContainer container, const Mp4Trim& trim,
                  QByteArray (*pathBytes)(const QString&));
    ~FfmpegDecoder() override;
    FfmpegDecoder(const FfmpegDecoder&) = delete;
    FfmpegDecoder& operator=(const FfmpegDecoder&) = delete;

    bool open(const QString& path, QString* error) override;
    void close() override;
    bool isOpen() const override { return format_ != nullptr; }

    PcmFormat format() const override { return pcm_; }
    qint64 lengthFrames() const override { return lengthFrames_; }

    void seekFrame(qint64 frame) override;
    qint64 readFrames(char* dst, qint64 maxFrames) override;

private:
    // The next decoded frame into frame_; false at the end or on damage.
    bool decodeNext();
    // Where the packet starts, in the codec's samples from the stream's start.
    qint64 packetStart(const AVPacket* packet) const;
    bool indexPackets(QString* error);
    // Moves the reading to the packet holding raw sample `sample`, two ahead.
    void seekRaw(qint64 sample);

    AudioContainer container_;
    Mp4Trim trim_;
    QByteArray (*pathBytes_)(const QString&);
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int stream_ = -1;
    PcmFormat pcm_;
    qint64 lengthFrames_ = 0;
    // Raw samples: counted from the stream's first, the delay included.
    qint64 delay_ = 0;
    qint64 frameStart_ = 0; // of the frame in frame_
    int frameUsed_ = 0;     // its samples handed out or dropped
    bool frameHeld_ = false;
    // Of the next frame decoded: -1, where the one before ends; -2, where
    // the next packet's own time says (after a seek).
    qint64 nextStart_ = -1;
    qint64 wanted_ = 0; // the raw sample readFrames hands out next
    bool ended_ = false;
    bool draining_ = false;
    // ADTS has no index: each packet's byte position, and its samples.
    std::vector<qint64> packetPositions_;
    int samplesPerPacket_ = 0;
};
