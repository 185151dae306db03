// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AudioDecoder.h"

#include <QFile>

// A WAV file read as it lies on the disk: integer PCM of 8, 16, 24 and 32
// bits, 32- and 64-bit float, plain or WAVE_FORMAT_EXTENSIBLE, handed on as
// 16-bit samples. A data chunk whose size is 0 or 0xFFFFFFFF (a recording
// that was never finished), or runs past the file, plays to the file's end.
class WavDecoder : public AudioDecoder
{
public:
    bool open(const QString& path, QString* error) override;
    void close() override;
    bool isOpen() const override { return file_.isOpen(); }

    PcmFormat format() const override { return format_; }
    qint64 lengthFrames() const override { return lengthFrames_; }

    void seekFrame(qint64 frame) override;
    qint64 readFrames(char* dst, qint64 maxFrames) override;

private:
    enum class Encoding { Integer, Float };
    QFile file_;
    PcmFormat format_;
    Encoding encoding_ = Encoding::Integer;
    int bytesPerSample_ = 0;
    qint64 dataStart_ = 0;
    qint64 lengthFrames_ = 0;
    qint64 readFrame_ = 0;
    QByteArray buffer_;
};
