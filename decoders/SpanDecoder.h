// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AudioDecoder.h"

#include <memory>

// A stretch of a file decoded by the file's own decoder: frame 0 is the
// span's first frame and the length ends at its end, so that seeking, the
// position and the length all count within the track. A span that starts
// or ends past the file's end is held inside it.
class SpanDecoder : public AudioDecoder
{
public:
    SpanDecoder(std::unique_ptr<AudioDecoder> file, qint64 firstFrame, qint64 endFrame);

    bool open(const QString& path, QString* error) override { return file_->open(path, error); }
    void close() override { file_->close(); }
    bool isOpen() const override { return file_->isOpen(); }

    PcmFormat format() const override { return file_->format(); }
    qint64 lengthFrames() const override { return end_ - first_; }

    void seekFrame(qint64 frame) override;
    qint64 readFrames(char* dst, qint64 maxFrames) override;

private:
    std::unique_ptr<AudioDecoder> file_;
    qint64 first_ = 0;
    qint64 end_ = 0;
    qint64 at_ = 0; // the next frame read, within the span
};
