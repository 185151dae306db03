// SPDX-License-Identifier: GPL-3.0-or-later
#include "WavPackDecoder.h"

#include "AudioFile.h"
#include "base/LocalPath.h"

#include <wavpack/wavpack.h>

#include <cstring>

// Plays a WavPack file through libwavpack, which unpacks into 32-bit integers whatever the sample
// type. open() picks the output type and the shift that goes with it; readFrames() unpacks into
// unpacked_ and converts from there to dst. context_ is owned here and doubles as the open flag,
// so close() can be called at any time, and open() and the destructor both do.
WavPackDecoder::~WavPackDecoder()
{
    close();
}

bool WavPackDecoder::open(const QString& path, QString* error)
{
    close();
    // Checked first so that a path that cannot be read as a file gets its own message; a failure
    // in the library is then put down to the content.
    if (!isRegularFile(path)) {
        *error = cannotOpenFile(path);
        return false;
    }
    char reason[80] = {};
    // Float samples come scaled to full scale at 1.0.
    context_ =
        WavpackOpenFileInput(pathBytes(path).constData(), reason, OPEN_WVC | OPEN_NORMALIZE, 0);
    if (!context_) {
        *error = notAStreamOf(path, AudioContainer::WavPack);
        return false;
    }
    const int mode = WavpackGetMode(context_);
    const int bytes = WavpackGetBytesPerSample(context_);
    const bool isFloat = mode & MODE_FLOAT;
    format_ = PcmFormat{int(WavpackGetSampleRate(context_)), WavpackGetNumChannels(context_),
                        isFloat      ? SampleType::Float
                        : bytes <= 2 ? SampleType::S16
                                     : SampleType::S32};
    // One byte in S16 moves up by 8, so -128 becomes -32768; three bytes in S32 also move by 8;
    // two and four bytes stay put. More than four bytes gives a negative shift.
    shift_ = isFloat ? 0 : (format_.sample == SampleType::S16 ? 16 : 32) - 8 * bytes;
    lengthFrames_ = WavpackGetNumSamples64(context_);
    lossless_ = (mode & MODE_LOSSLESS) || (mode & MODE_WVC);
    if (const QString why = unplayableFormat(path, format_); !why.isEmpty()) {
        close();
        *error = why;
        return false;
    }
    // A stream written to a pipe may leave its length out: nothing to seek in.
    if (lengthFrames_ <= 0 || bytes < 1 || bytes > 4 || shift_ < 0) {
        close();
        *error =
            lengthFrames_ < 0 ? lengthNotStated(path) : notAStreamOf(path, AudioContainer::WavPack);
        return false;
    }
    // A newly opened context stands at the first frame, so no seek is needed. ended_ has to be
    // reset here because close() leaves it as it was.
    readFrame_ = 0;
    ended_ = false;
    return true;
}

void WavPackDecoder::close()
{
    if (context_)
        WavpackCloseFile(context_);
    context_ = nullptr;
    format_ = {};
    lengthFrames_ = 0;
    readFrame_ = 0;
    lossless_ = false;
}

void WavPackDecoder::seekFrame(qint64 frame)
{
    if (!context_)
        return;
    readFrame_ = qBound<qint64>(0, frame, lengthFrames_);
    // A failed seek leaves the context unusable: the stream ends there.
    ended_ = readFrame_ >= lengthFrames_ || !WavpackSeekSample64(context_, readFrame_);
}

qint64 WavPackDecoder::readFrames(char* dst, qint64 maxFrames)
{
    if (!context_ || ended_)
        return 0;
    const qint64 wanted = qMin(maxFrames, lengthFrames_ - readFrame_);
    if (wanted <= 0)
        return 0;
    const int channels = format_.channels;
    // One integer for each channel of each frame: 100 stereo frames take 200. The vector is kept
    // between calls to reuse its memory.
    unpacked_.resize(size_t(wanted * channels));
    const qint64 got = WavpackUnpackSamples(context_, unpacked_.data(), uint32_t(wanted));
    if (got <= 0) {
        ended_ = true; // the end, or a block that does not decode
        return 0;
    }
    // The library counts frames, not single values, so the conversions below need the channels
    // multiplied in.
    const qint64 count = got * channels;
    if (format_.sample == SampleType::S16) {
        auto* out = reinterpret_cast<qint16*>(dst);
        for (qint64 i = 0; i < count; ++i)
            out[i] = qint16(unpacked_[size_t(i)] << shift_);
    } else if (format_.sample == SampleType::S32) {
        auto* out = reinterpret_cast<qint32*>(dst);
        for (qint64 i = 0; i < count; ++i)
            out[i] = qint32(quint32(unpacked_[size_t(i)]) << shift_);
    } else {
        // Float samples arrive as their bits.
        std::memcpy(dst, unpacked_.data(), size_t(count) * 4);
    }
    // Moves by what was unpacked, which may be less than was asked for.
    readFrame_ += got;
    return got;
}
