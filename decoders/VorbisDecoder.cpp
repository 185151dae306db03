// SPDX-License-Identifier: GPL-3.0-or-later
#include "VorbisDecoder.h"

#include "AudioFile.h"
#include "base/LocalPath.h"

#include <vorbis/vorbisfile.h>

// Plays an Ogg Vorbis file through libvorbisfile as signed 16-bit samples. open() checks the
// stream's shape and takes its length; seekFrame() and readFrames() work against that length and
// keep readFrame_ on the next frame to give out. Once a failed seek or read sets ended_, reads
// give nothing until a seek succeeds.
VorbisDecoder::VorbisDecoder() : file_(std::make_unique<OggVorbis_File>()) {}

VorbisDecoder::~VorbisDecoder()
{
    close();
}

bool VorbisDecoder::open(const QString& path, QString* error)
{
    close();
    const QByteArray name = pathBytes(path);
    const int rc = ov_fopen(name.constData(), file_.get());
    if (rc < 0) {
        *error = rc == OV_FALSE || rc == OV_EREAD ? cannotOpenFile(path)
                                                  : notAStreamOf(path, AudioContainer::OggVorbis);
        return false;
    }
    open_ = true;
    const vorbis_info* info = ov_info(file_.get(), 0);
    // The -1 asks for the frames of all links together, so a chained file has one length.
    const ogg_int64_t total = ov_pcm_total(file_.get(), -1);
    if (!info || total <= 0) {
        close();
        *error = notAStreamOf(path, AudioContainer::OggVorbis);
        return false;
    }
    format_ = PcmFormat{int(info->rate), info->channels};
    // A link of another shape would play at the wrong speed or in the
    // wrong channels.
    for (long link = 1; link < ov_streams(file_.get()); ++link) {
        const vorbis_info* other = ov_info(file_.get(), int(link));
        if (!other || other->rate != info->rate || other->channels != info->channels) {
            close();
            *error = formatChangesMidway(path);
            return false;
        }
    }
    if (const QString why = unplayableFormat(path, format_); !why.isEmpty()) {
        close();
        *error = why;
        return false;
    }
    // Must be set before the seek, which clamps to it: with a length of 0 the seek would mark the
    // stream as ended.
    lengthFrames_ = total;
    seekFrame(0);
    return true;
}

void VorbisDecoder::close()
{
    // A failed ov_fopen cleans up after itself, so only a stream that opened is cleared.
    if (open_)
        ov_clear(file_.get());
    open_ = false;
    ended_ = false;
    format_ = {};
    lengthFrames_ = 0;
    readFrame_ = 0;
}

void VorbisDecoder::seekFrame(qint64 frame)
{
    if (!open_)
        return;
    readFrame_ = qBound<qint64>(0, frame, lengthFrames_);
    ended_ = readFrame_ >= lengthFrames_ || ov_pcm_seek(file_.get(), readFrame_) != 0;
}

qint64 VorbisDecoder::readFrames(char* dst, qint64 maxFrames)
{
    if (!open_ || ended_ || maxFrames <= 0)
        return 0;
    const int frameBytes = format_.bytesPerFrame();
    const qint64 wanted = qMin(maxFrames, lengthFrames_ - readFrame_) * frameBytes;
    qint64 total = 0;
    int holes = 0;
    while (total < wanted) {
        int link = 0;
        // One call may give far less than asked, so the loop goes on until the request is filled.
        // The cap keeps the count within an int.
        const long got = ov_read(file_.get(), dst + total,
                                 int(qMin<qint64>(wanted - total, 1 << 20)), 0, 2, 1, &link);
        // A single call passes over up to 63 gaps; the 64th falls through and ends the stream, so
        // a badly damaged file cannot hold the loop.
        if (got == OV_HOLE && ++holes < 64)
            continue; // a gap in the pages: the sound goes on after it
        if (got <= 0) {
            ended_ = true;
            break;
        }
        total += got;
    }
    const qint64 frames = total / frameBytes;
    readFrame_ += frames;
    return frames;
}
