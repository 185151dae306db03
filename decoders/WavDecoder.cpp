// SPDX-License-Identifier: GPL-3.0-or-later
#include "WavDecoder.h"

#include "AudioFile.h"
#include "base/LocalPath.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace
{
// Reads WAV samples straight from the file and converts them to the type that is handed out.
// open() walks the RIFF chunks to the format and then the data, and leaves dataStart_,
// bytesPerSample_ and encoding_ for the later calls. seekFrame() turns a frame into a file
// position and readFrames() reads on from there, so readFrame_ and the file's own position have to
// move together. Two sample sizes are in play: bytesPerSample_ is the size on disk,
// format_.bytesPerSample() the size handed out.
constexpr quint16 kPcm = 1;
constexpr quint16 kFloat = 3;
constexpr quint16 kExtensible = 0xFFFE;
// A file of more chunks than this before its data is not a WAV file.
constexpr int kMostChunks = 10000;

quint32 le32(const char* at)
{
    return qFromLittleEndian<quint32>(at);
}

quint16 le16(const char* at)
{
    return qFromLittleEndian<quint16>(at);
}

// What the sink is handed: a NaN or an infinity would be noise at full scale.
float fromFloat(double value)
{
    if (!std::isfinite(value))
        return 0.0f;
    return float(qBound(-1.0, value, 1.0));
}
} // namespace

bool WavDecoder::open(const QString& path, QString* error)
{
    close();
    QString reason;
    if (!openForReading(file_, path, &reason)) {
        *error = cannotOpenFile(path);
        return false;
    }
    // Closing matters as much as the message: isOpen() asks file_ itself, so a refused file left
    // open would count as a playable one.
    const auto refuse = [&] {
        close();
        *error = notAStreamOf(path, AudioContainer::Wav);
        return false;
    };
    const QByteArray head = file_.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return refuse();
    const qint64 fileBytes = file_.size();
    qint64 at = 12;
    quint16 tag = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int blockAlign = 0;
    bool haveFormat = false;
    for (int chunk = 0; chunk < kMostChunks && at + 8 <= fileBytes; ++chunk) {
        if (!file_.seek(at))
            return refuse();
        const QByteArray header = file_.read(8);
        if (header.size() < 8)
            return refuse();
        // Held in 64 bits, so that adding a size near 0xFFFFFFFF to the position does not wrap.
        const qint64 size = le32(header.constData() + 4);
        // A chunk at 12 with 5 bytes has its body at 20 and the next header at 26, after one pad
        // byte.
        const qint64 body = at + 8;
        if (header.startsWith("fmt ")) {
            // 40 bytes hold the whole extensible form and 16 the plain one; the limit keeps a
            // false size from causing a huge read.
            const QByteArray fmt = file_.read(qMin<qint64>(size, 40));
            if (fmt.size() < 16)
                return refuse();
            tag = le16(fmt.constData());
            channels = le16(fmt.constData() + 2);
            rate = int(le32(fmt.constData() + 4));
            blockAlign = le16(fmt.constData() + 12);
            bits = le16(fmt.constData() + 14);
            // The extensible form names its real format in its sub-format's first two bytes.
            if (tag == kExtensible && fmt.size() >= 26)
                tag = le16(fmt.constData() + 24);
            haveFormat = true;
        } else if (header.startsWith("data")) {
            // The samples cannot be measured without the format, so a data chunk that comes first
            // is refused.
            if (!haveFormat)
                return refuse();
            dataStart_ = body;
            // An unfinished recording says 0 or 0xFFFFFFFF; a cut one, more than there is.
            qint64 dataBytes = size;
            if (size == 0 || size == 0xFFFFFFFF || body + size > fileBytes)
                dataBytes = fileBytes - body;
            encoding_ = tag == kFloat ? Encoding::Float : Encoding::Integer;
            bytesPerSample_ = bits / 8;
            const bool known =
                (tag == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                (tag == kFloat && (bits == 32 || bits == 64));
            // Frames must be packed without gaps, as readFrames() steps by bytesPerSample_ alone:
            // 24-bit stereo needs a blockAlign of 6, and 8 is refused.
            if (!known || channels < 1 || blockAlign != channels * bytesPerSample_)
                return refuse();
            // What the file holds, unchanged: 8 bits widen to 16, 24 and 32
            // to S32, float samples stay float.
            format_ = PcmFormat{rate, channels,
                                tag == kFloat ? SampleType::Float
                                : bits > 16   ? SampleType::S32
                                              : SampleType::S16};
            if (const QString why = unplayableFormat(path, format_); !why.isEmpty()) {
                close();
                *error = why;
                return false;
            }
            // A partial frame at the end is dropped: 10 bytes of 16-bit stereo make 2 frames.
            lengthFrames_ = dataBytes / blockAlign;
            if (lengthFrames_ <= 0)
                return refuse();
            seekFrame(0);
            return true;
        }
        // Chunks are padded to an even size.
        at = body + size + (size & 1);
    }
    return refuse();
}

void WavDecoder::close()
{
    file_.close();
    format_ = {};
    lengthFrames_ = 0;
    readFrame_ = 0;
}

void WavDecoder::seekFrame(qint64 frame)
{
    readFrame_ = qBound<qint64>(0, frame, lengthFrames_);
    // Counted in bytes on disk, not bytes handed out: frame 100 of 8-bit stereo lies 200 bytes
    // into the data, though it comes out as 400.
    file_.seek(dataStart_ + readFrame_ * format_.channels * bytesPerSample_);
}

// dst needs room for maxFrames of format_.bytesPerFrame(), which for 8-bit files is twice what is
// read from the disk.
qint64 WavDecoder::readFrames(char* dst, qint64 maxFrames)
{
    const qint64 frames = qMin(maxFrames, lengthFrames_ - readFrame_);
    if (frames <= 0 || !file_.isOpen())
        return 0;
    const qint64 blockAlign = qint64(format_.channels) * bytesPerSample_;
    buffer_.resize(frames * blockAlign);
    const qint64 got = file_.read(buffer_.data(), buffer_.size());
    // A failed read counts as no frames, and an incomplete last frame is left out.
    const qint64 whole = got <= 0 ? 0 : got / blockAlign;
    const qint64 samples = whole * format_.channels;
    const char* in = buffer_.constData();
    if (encoding_ == Encoding::Float) {
        auto* out = reinterpret_cast<float*>(dst);
        for (qint64 i = 0; i < samples; ++i, in += bytesPerSample_) {
            // open() lets through no float size but 32 and 64 bits, so the other branch is always
            // a double. The copy avoids reading from an unaligned address.
            if (bytesPerSample_ == 4) {
                float value;
                std::memcpy(&value, in, 4);
                out[i] = fromFloat(qFromLittleEndian(value));
            } else {
                double value;
                std::memcpy(&value, in, 8);
                out[i] = fromFloat(qFromLittleEndian(value));
            }
        }
    } else if (format_.sample == SampleType::S32) {
        // 24 bits at the top of 32, as the FLAC decoder hands them on.
        auto* out = reinterpret_cast<qint32*>(dst);
        for (qint64 i = 0; i < samples; ++i, in += bytesPerSample_) {
            // Three bytes are shifted by 8, 16 and 24, so 56 34 12 becomes 0x12345600; four are
            // shifted by 0 to 24 and fill the whole value.
            quint32 value = 0;
            for (int b = 0; b < bytesPerSample_; ++b)
                value |= quint32(quint8(in[b])) << (8 * (4 - bytesPerSample_ + b));
            out[i] = qint32(value);
        }
    } else {
        auto* out = reinterpret_cast<qint16*>(dst);
        // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
        // 255 becomes 32512.
        for (qint64 i = 0; i < samples; ++i, in += bytesPerSample_)
            out[i] = bytesPerSample_ == 1 ? qint16((quint8(in[0]) - 128) << 8)
                                          : qFromLittleEndian<qint16>(in);
    }
    // A file cut short ends the stream where it ends: the next read gives nothing.
    readFrame_ += whole;
    return whole;
}
