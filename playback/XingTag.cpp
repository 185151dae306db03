#include "XingTag.h"

#include "base/LocalPath.h"

#include <QFile>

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
} // namespace

bool encoderTagMatchesFile(const QString& path)
{
    QFile file;
    if (!openForReading(file, path))
        return false;
    const qint64 fileSize = file.size();
    const qint64 skip = id3v2Size(file.read(10));
    if (skip >= fileSize || !file.seek(skip))
        return false;
    const QByteArray frame = file.read(200);
    const auto* b = reinterpret_cast<const uchar*>(frame.constData());
    // A layer III frame header: 11 sync bits, then version and layer.
    if (frame.size() < 4 || b[0] != 0xff || (b[1] & 0xe0) != 0xe0 || (b[1] & 0x06) != 0x02)
        return false;
    const int at = tagOffset(b);
    if (frame.size() < at + 16)
        return false;
    const QByteArray magic = frame.mid(at, 4);
    if (magic != "Xing" && magic != "Info")
        return false;
    const quint32 flags = bigEndian32(b + at + 4);
    const bool hasFrames = flags & 0x1;
    const bool hasBytes = flags & 0x2;
    if (!hasBytes)
        return false;
    const quint32 streamBytes = bigEndian32(b + at + 8 + (hasFrames ? 4 : 0));
    return streamBytes > 0 && fileSize - skip >= qint64(streamBytes);
}
