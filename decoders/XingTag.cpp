// SPDX-License-Identifier: GPL-3.0-or-later
#include "XingTag.h"

#include "base/LocalPath.h"

#include <QFile>

#include <cstring>

namespace
{
quint32 bigEndian32(const uchar* bytes)
{
    return quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8 | bytes[3];
}

// Size of a leading ID3v2 tag, footer included; 0 when there is none.
qint64 id3v2Size(const QByteArray& head)
{
    if (head.size() < 10 || !head.startsWith("ID3"))
        return 0;
    const auto* b = reinterpret_cast<const uchar*>(head.constData());
    const qint64 body = qint64(b[6] & 0x7f) << 21 | qint64(b[7] & 0x7f) << 14 |
                        qint64(b[8] & 0x7f) << 7 | qint64(b[9] & 0x7f);
    const bool footer = b[5] & 0x10;
    return 10 + body + (footer ? 10 : 0);
}

// A layer III frame header at b: the frame's size in bytes and its sample
// rate, or a size of 0 when b holds no such header.
struct FrameHeader {
    int bytes = 0;
    int rate = 0;
};
FrameHeader parseHeader(const uchar* b)
{
    static const int kMpeg1Kbps[] = {0,   32,  40,  48,  56,  64,  80, 96,
                                     112, 128, 160, 192, 224, 256, 320};
    static const int kMpeg2Kbps[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int kRates[] = {44100, 48000, 32000};
    if (b[0] != 0xff || (b[1] & 0xe0) != 0xe0 || (b[1] & 0x06) != 0x02)
        return {};
    const int version = (b[1] >> 3) & 3; // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int bitrateIndex = b[2] >> 4;
    const int rateIndex = (b[2] >> 2) & 3;
    if (version == 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return {};
    const bool mpeg1 = version == 3;
    const int rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int kbps = (mpeg1 ? kMpeg1Kbps : kMpeg2Kbps)[bitrateIndex];
    const int padding = (b[2] >> 1) & 1;
    return {(mpeg1 ? 144000 : 72000) * kbps / rate + padding, rate};
}

// Walks up to count frames of data from its first frame on or after from
// (one whose next header follows where its size says), adding their sizes.
void walkFrames(const QByteArray& data, qsizetype from, int count, qint64* bytes, int* frames)
{
    const auto* b = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype size = data.size();
    qsizetype at = from;
    for (; at + 4 <= size; ++at) {
        const FrameHeader first = parseHeader(b + at);
        if (first.bytes > 0 && at + first.bytes + 4 <= size &&
            parseHeader(b + at + first.bytes).rate == first.rate)
            break;
    }
    for (int walked = 0; walked < count && at + 4 <= size; ++walked) {
        const FrameHeader frame = parseHeader(b + at);
        if (frame.bytes <= 0 || at + frame.bytes > size)
            return;
        *bytes += frame.bytes;
        ++*frames;
        at += frame.bytes;
    }
}

// Where the encoder tag stands after the frame header: behind the side
// information, whose size depends on the MPEG version and the channel mode.
int tagOffset(const uchar* header)
{
    const bool mpeg1 = (header[1] & 0x18) == 0x18;
    const bool mono = (header[3] & 0xc0) == 0xc0;
    if (mpeg1)
        return 4 + (mono ? 17 : 32);
    return 4 + (mono ? 9 : 17);
}

// The first frame after a leading ID3v2 tag, and where its encoder tag
// ("Xing" or "Info") stands in it; at is 0 when it has none.
struct FirstFrame {
    qint64 skip = 0; // the ID3v2 tag's size
    QByteArray bytes;
    int at = 0;
};
FirstFrame readFirstFrame(QFile& file)
{
    FirstFrame first;
    const qint64 fileSize = file.size();
    first.skip = id3v2Size(file.read(10));
    if (first.skip >= fileSize || !file.seek(first.skip))
        return first;
    first.bytes = file.read(400);
    const auto* b = reinterpret_cast<const uchar*>(first.bytes.constData());
    // A layer III frame header: 11 sync bits, then version and layer.
    if (first.bytes.size() < 4 || b[0] != 0xff || (b[1] & 0xe0) != 0xe0 || (b[1] & 0x06) != 0x02)
        return first;
    const int at = tagOffset(b);
    if (first.bytes.size() < at + 16)
        return first;
    const QByteArray magic = first.bytes.mid(at, 4);
    if (magic == "Xing" || magic == "Info")
        first.at = at;
    return first;
}

// A LAME tag's ReplayGain field: a name (1 radio, that is track; 2
// audiophile, that is album), who set it, a sign and tenths of a dB.
std::optional<double> lameGainField(const uchar* field, int name)
{
    const int value = field[0] << 8 | field[1];
    if ((value >> 13) != name || ((value >> 10) & 7) == 0)
        return std::nullopt;
    const double db = (value & 0x1ff) / 10.0;
    return (value & 0x200) ? -db : db;
}
} // namespace

LameReplayGain lameReplayGain(const QString& path)
{
    LameReplayGain gain;
    QFile file;
    if (!openForReading(file, path))
        return gain;
    const FirstFrame first = readFirstFrame(file);
    if (first.at == 0)
        return gain;
    const auto* b = reinterpret_cast<const uchar*>(first.bytes.constData()) + first.at;
    const quint32 flags = bigEndian32(b + 4);
    // Frames, bytes, table of contents and quality, each where its flag says.
    const int lame = 8 + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) +
                     ((flags & 8) ? 4 : 0);
    if (first.bytes.size() < first.at + lame + 19)
        return gain;
    const uchar* ext = b + lame;
    if (std::memcmp(ext, "LAME", 4) != 0 && std::memcmp(ext, "Lavc", 4) != 0 &&
        std::memcmp(ext, "Lavf", 4) != 0)
        return gain;
    // The peak in 9.23 fixed point: 1.0 is full scale.
    const quint32 peak = bigEndian32(ext + 11);
    if (peak > 0)
        gain.peak = double(peak) / double(1 << 23);
    gain.track = lameGainField(ext + 15, 1);
    gain.album = lameGainField(ext + 17, 2);
    return gain;
}

bool encoderTagMatchesFile(const QString& path)
{
    QFile file;
    if (!openForReading(file, path))
        return false;
    const qint64 fileSize = file.size();
    const FirstFrame first = readFirstFrame(file);
    if (first.at == 0)
        return false;
    const qint64 skip = first.skip;
    const auto* b = reinterpret_cast<const uchar*>(first.bytes.constData());
    const int at = first.at;
    const quint32 flags = bigEndian32(b + at + 4);
    const bool hasFrames = flags & 0x1;
    const bool hasBytes = flags & 0x2;
    if (!hasBytes)
        return false;
    const quint32 streamBytes = bigEndian32(b + at + 8 + (hasFrames ? 4 : 0));
    if (streamBytes == 0 || fileSize - skip < qint64(streamBytes))
        return false;
    if (!hasFrames)
        return true;
    // The count must fit the frames themselves: the tag's bytes per frame
    // against the sizes of frames read at the stream's start and middle
    // (a third off either way allows for a VBR stream's own swings).
    const quint32 streamFrames = bigEndian32(b + at + 8);
    if (streamFrames < 2)
        return false;
    constexpr int kSampleFrames = 64;
    constexpr qint64 kSampleBytes = 64 * 1024;
    qint64 sampledBytes = 0;
    int sampledFrames = 0;
    const FrameHeader tagFrame = parseHeader(b);
    if (tagFrame.bytes <= 0 || !file.seek(skip + tagFrame.bytes))
        return false;
    walkFrames(file.read(kSampleBytes), 0, kSampleFrames, &sampledBytes, &sampledFrames);
    if (file.seek(skip + qint64(streamBytes) / 2))
        walkFrames(file.read(kSampleBytes), 0, kSampleFrames, &sampledBytes, &sampledFrames);
    if (sampledFrames == 0)
        return false;
    const double tagAverage = double(streamBytes) / double(streamFrames);
    const double sampledAverage = double(sampledBytes) / double(sampledFrames);
    return tagAverage > sampledAverage / 1.5 && tagAverage < sampledAverage * 1.5;
}
