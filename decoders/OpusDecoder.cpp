// SPDX-License-Identifier: GPL-3.0-or-later
#include "OpusDecoder.h"

#include "AudioFile.h"
#include "base/LocalPath.h"

// Named by its folder: TagLib has a header of the same name.
#include <opus/opusfile.h>

OpusDecoder::~OpusDecoder()
{
    close();
}

bool OpusDecoder::open(const QString& path, QString* error)
{
    close();
    const QByteArray name = pathBytes(path);
    int rc = 0;
    file_ = op_open_file(name.constData(), &rc);
    if (!file_) {
        *error = rc == OP_EREAD || rc == OP_EFAULT ? cannotOpenFile(path)
                                                   : notAStreamOf(path, AudioContainer::OggOpus);
        return false;
    }
    const ogg_int64_t total = op_pcm_total(file_, -1);
    if (total <= 0) {
        close();
        *error = notAStreamOf(path, AudioContainer::OggOpus);
        return false;
    }
    lengthFrames_ = total;
    // Dither draws on a noise generator that runs on from the last read:
    // without it a seek gives the samples a full decode has there, and
    // the decode costs a third less.
    op_set_dither_enabled(file_, 0);
    seekFrame(0);
    return true;
}

void OpusDecoder::close()
{
    if (file_)
        op_free(file_);
    file_ = nullptr;
    ended_ = false;
    lengthFrames_ = 0;
    readFrame_ = 0;
}

void OpusDecoder::seekFrame(qint64 frame)
{
    if (!file_)
        return;
    const qint64 target = qBound<qint64>(0, frame, lengthFrames_);
    // The format's own 80 ms of pre-roll leaves the decoder's state off by
    // up to 1% of full scale from a decode that ran from the start; after
    // a second it is the same to the sample (about 4 ms of decoding).
    constexpr qint64 kSettleFrames = 48000;
    readFrame_ = qMax<qint64>(0, target - kSettleFrames);
    ended_ = target >= lengthFrames_ || op_pcm_seek(file_, readFrame_) != 0;
    opus_int16 discarded[4096 * 2];
    while (!ended_ && readFrame_ < target)
        readFrames(reinterpret_cast<char*>(discarded), qMin<qint64>(target - readFrame_, 4096));
    readFrame_ = target;
}

qint64 OpusDecoder::readFrames(char* dst, qint64 maxFrames)
{
    if (!file_ || ended_ || maxFrames <= 0)
        return 0;
    auto* out = reinterpret_cast<opus_int16*>(dst);
    const qint64 wanted = qMin(maxFrames, lengthFrames_ - readFrame_);
    qint64 done = 0;
    int holes = 0;
    while (done < wanted) {
        const int got =
            op_read_stereo(file_, out + done * 2, int(qMin<qint64>(wanted - done, 1 << 18) * 2));
        if (got == OP_HOLE && ++holes < 64)
            continue; // a gap in the pages: the sound goes on after it
        if (got <= 0) {
            ended_ = true;
            break;
        }
        done += got;
    }
    readFrame_ += done;
    return done;
}
