// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlacDecoder.h"

#include "AudioFile.h"
#include "base/LocalPath.h"

#include <FLAC/stream_decoder.h>

#include <cstring>

namespace
{
// Decodes FLAC through libFLAC, which calls back into the FlacDecoder given as client: the stream
// header ends up in info_, decoded blocks as interleaved samples in pending_. Opening reads the
// metadata, settles format and length, then seeks to the start. readFrames has libFLAC decode a
// block whenever pending_ is used up and copies from it, so pending_, pendingAt_ and readFrame_
// must change together. A block that takeBlock refuses aborts the decoding, which ends the stream
// until the next seek.
FLAC__StreamDecoderWriteStatus onWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                       const FLAC__int32* const buffer[], void* client)
{
    auto* self = static_cast<FlacDecoder*>(client);
    return self->takeBlock(buffer, frame->header.blocksize, frame->header.channels,
                           frame->header.bits_per_sample)
               ? FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE
               : FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
}

void onMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* client)
{
    if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO)
        return;
    const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
    static_cast<FlacDecoder*>(client)->takeStreamInfo(
        {info.sample_rate, info.channels, info.bits_per_sample, info.total_samples});
}

// 128 MiB, the most that is read through for a missing length: about a second at the 8 ms a
// megabyte measured for open.
constexpr qint64 maxCountedBytes = qint64(128) << 20;

// A damaged frame is skipped: libFLAC finds the next one.
void onError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}
} // namespace

FlacDecoder::FlacDecoder() : decoder_(FLAC__stream_decoder_new())
{
    if (!decoder_)
        qFatal("libFLAC: out of memory");
}

FlacDecoder::~FlacDecoder()
{
    close();
    FLAC__stream_decoder_delete(decoder_);
}

// Appends one block to pending_, turning libFLAC's separate channel arrays into interleaved
// frames. It relies on format_ being set, which holds because open reads no further than the
// metadata before setting it.
bool FlacDecoder::takeBlock(const int* const* channels, unsigned frames, unsigned channelCount,
                            unsigned bits)
{
    // The stream header's shape holds for every block; one that breaks it
    // ends the stream there.
    if (int(channelCount) != format_.channels || bits != info_.bits || bits < 4 || bits > 32)
        return false;
    const size_t start = pending_.size();
    pending_.resize(start + size_t(frames) * size_t(format_.bytesPerFrame()));
    if (format_.sample == SampleType::S32) {
        // Every bit the file holds, at the top of 32.
        auto* out = reinterpret_cast<qint32*>(pending_.data() + start);
        // A 24-bit sample moves up by 8, so 1 is stored as 256 and full scale stays full scale.
        // The shift is done unsigned because samples may be negative.
        for (unsigned i = 0; i < frames; ++i) {
            for (unsigned c = 0; c < channelCount; ++c)
                *out++ = qint32(quint32(channels[c][i]) << (32 - bits));
        }
        return true;
    }
    auto* out = reinterpret_cast<qint16*>(pending_.data() + start);
    for (unsigned i = 0; i < frames; ++i) {
        for (unsigned c = 0; c < channelCount; ++c)
            *out++ = qint16(channels[c][i] << (16 - bits));
    }
    return true;
}

bool FlacDecoder::open(const QString& path, QString* error)
{
    close();
    const QByteArray name = pathBytes(path);
    // Cleared so that a rate of 0 after the metadata means this file brought no stream header, not
    // that an earlier file's is still there.
    info_ = {};
    if (FLAC__stream_decoder_init_file(decoder_, name.constData(), onWrite, onMetadata, onError,
                                       this) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
        // Finishing returns the decoder to its uninitialised state, without which the next open
        // could not initialise it. Each failure below does the same, directly or through close.
        FLAC__stream_decoder_finish(decoder_);
        *error = cannotOpenFile(path);
        return false;
    }
    if (!FLAC__stream_decoder_process_until_end_of_metadata(decoder_) || info_.rate == 0) {
        FLAC__stream_decoder_finish(decoder_);
        *error = notAStreamOf(path, AudioContainer::Flac);
        return false;
    }
    format_ = PcmFormat{int(info_.rate), int(info_.channels),
                        info_.bits > 16 ? SampleType::S32 : SampleType::S16};
    if (const QString why = unplayableFormat(path, format_); !why.isEmpty()) {
        FLAC__stream_decoder_finish(decoder_);
        format_ = {};
        *error = why;
        return false;
    }
    open_ = true;
    // The cap keeps an absurd stated length from overflowing when it is multiplied later. A stated
    // length of 0 means unknown in FLAC.
    lengthFrames_ = qint64(qMin<quint64>(info_.totalFrames, quint64(1) << 40));
    if (lengthFrames_ == 0) {
        // Counting reads the whole file, at about 8 ms a megabyte where it
        // holds no frames: only files that take a moment are counted.
        if (fileSize(path) > maxCountedBytes) {
            close();
            *error = lengthNotStated(path);
            return false;
        }
        lengthFrames_ = countFrames();
    }
    if (lengthFrames_ <= 0) {
        close();
        *error = notAStreamOf(path, AudioContainer::Flac);
        return false;
    }
    // Needed after counting, which leaves the stream at its end, and it sets the read state in
    // every case.
    seekFrame(0);
    return true;
}

// Decodes block by block and adds up what lands in pending_, emptying it each time so that memory
// stays at one block. Damaged frames add nothing, so the count covers what can really be decoded.
qint64 FlacDecoder::countFrames()
{
    // Only a stream whose header leaves its length out is read through.
    qint64 frames = 0;
    while (FLAC__stream_decoder_process_single(decoder_)) {
        frames += qint64(pending_.size()) / format_.bytesPerFrame();
        pending_.clear();
        const FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(decoder_);
        if (state == FLAC__STREAM_DECODER_END_OF_STREAM || state == FLAC__STREAM_DECODER_ABORTED)
            break;
    }
    // Takes the decoder out of an ended or aborted state so that open can seek it.
    FLAC__stream_decoder_flush(decoder_);
    return frames;
}

// Can be called at any time, also when nothing is open: the state check covers a decoder that was
// initialised without open_ being set.
void FlacDecoder::close()
{
    if (open_ || FLAC__stream_decoder_get_state(decoder_) != FLAC__STREAM_DECODER_UNINITIALIZED)
        FLAC__stream_decoder_finish(decoder_);
    open_ = false;
    ended_ = false;
    format_ = {};
    lengthFrames_ = 0;
    readFrame_ = 0;
    pending_.clear();
    pendingAt_ = 0;
}

void FlacDecoder::seekFrame(qint64 frame)
{
    if (!open_)
        return;
    // The length itself is allowed as a position; it counts as ended and libFLAC is not asked to
    // seek there.
    readFrame_ = qBound<qint64>(0, frame, lengthFrames_);
    pending_.clear();
    pendingAt_ = 0;
    ended_ = readFrame_ >= lengthFrames_;
    if (ended_)
        return;
    // A stream ended by a broken block can still be sought back into.
    if (FLAC__stream_decoder_get_state(decoder_) == FLAC__STREAM_DECODER_ABORTED)
        FLAC__stream_decoder_flush(decoder_);
    // libFLAC hands the block that holds the target over from the target on.
    if (!FLAC__stream_decoder_seek_absolute(decoder_, FLAC__uint64(readFrame_))) {
        if (FLAC__stream_decoder_get_state(decoder_) == FLAC__STREAM_DECODER_SEEK_ERROR)
            FLAC__stream_decoder_flush(decoder_);
        // A failed seek may have left samples from elsewhere in pending_. Reads return 0 from here
        // until another seek succeeds.
        pending_.clear();
        ended_ = true;
    }
}

qint64 FlacDecoder::readFrames(char* dst, qint64 maxFrames)
{
    if (!open_ || maxFrames <= 0)
        return 0;
    qint64 done = 0;
    // Stops at the announced length even if the stream holds more.
    maxFrames = qMin(maxFrames, lengthFrames_ - readFrame_);
    while (done < maxFrames) {
        if (pendingAt_ == pending_.size()) {
            pending_.clear();
            pendingAt_ = 0;
            if (ended_)
                break;
            // ended_ only stops further decoding; a block delivered by this same call is still
            // handed out first.
            if (!FLAC__stream_decoder_process_single(decoder_))
                ended_ = true;
            const FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(decoder_);
            if (state == FLAC__STREAM_DECODER_END_OF_STREAM ||
                state == FLAC__STREAM_DECODER_ABORTED)
                ended_ = true;
            // Back to the check, since a call may deliver no samples, as with a damaged frame.
            continue;
        }
        const qint64 frameBytes = format_.bytesPerFrame();
        // Takes what is left of the block or of the request, whichever is smaller. Asked for 10000
        // frames with blocks of 4096, it copies 4096, 4096 and 1808, and the other 2288 wait in
        // pending_ for the next call.
        const qint64 frames =
            qMin(maxFrames - done, qint64(pending_.size() - pendingAt_) / frameBytes);
        const size_t bytes = size_t(frames * frameBytes);
        std::memcpy(dst + done * frameBytes, pending_.data() + pendingAt_, bytes);
        pendingAt_ += bytes;
        done += frames;
    }
    readFrame_ += done;
    return done;
}
