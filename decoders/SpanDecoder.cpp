// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpanDecoder.h"

// Maps a stretch of an open file onto positions counted from 0, adding first_ on each seek and
// capping reads at end_. The decoder must be open beforehand, because its length fixes both bounds
// here.
SpanDecoder::SpanDecoder(std::unique_ptr<AudioDecoder> file, qint64 firstFrame, qint64 endFrame)
    : file_(std::move(file))
{
    const qint64 length = file_->lengthFrames();
    first_ = qBound<qint64>(0, firstFrame, length);
    // With 1000 frames, a span of 900 to 1200 ends at 1000; a negative end means the file's own.
    end_ = endFrame < 0 ? length : qBound(first_, endFrame, length);
    seekFrame(0);
}

void SpanDecoder::seekFrame(qint64 frame)
{
    at_ = qBound<qint64>(0, frame, end_ - first_);
    file_->seekFrame(first_ + at_);
}

qint64 SpanDecoder::readFrames(char* dst, qint64 maxFrames)
{
    const qint64 frames = file_->readFrames(dst, qMin(maxFrames, end_ - first_ - at_));
    at_ += frames;
    return frames;
}
