// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureHeader.h"

namespace
{
// Tells a picture's format and size from its first bytes, without a decoder. readPictureHeader
// matches the signature and reads the sides at fixed places, except for JPEG, whose segments
// jpeg() has to walk, and WebP, whose three layouts webp() tells apart. All sizes pass through
// sized(), which turns down impossible ones. The small readers of big- and little-endian numbers
// do not check bounds, so whoever calls them must have checked the length first; they go through
// quint8 because char may be signed.
quint32 big16(const QByteArray& bytes, qsizetype at)
{
    return quint32(quint8(bytes[at])) << 8 | quint8(bytes[at + 1]);
}
quint32 big32(const QByteArray& bytes, qsizetype at)
{
    return big16(bytes, at) << 16 | big16(bytes, at + 2);
}
quint32 little16(const QByteArray& bytes, qsizetype at)
{
    return quint32(quint8(bytes[at + 1])) << 8 | quint8(bytes[at]);
}
quint32 little24(const QByteArray& bytes, qsizetype at)
{
    return little16(bytes, at) | quint32(quint8(bytes[at + 2])) << 16;
}
quint32 little32(const QByteArray& bytes, qsizetype at)
{
    return little16(bytes, at) | little16(bytes, at + 2) << 16;
}

// Takes unsigned sides and checks them before the casts, so the QSize it returns is always
// positive in both directions.
std::optional<PictureHeader> sized(const char* format, quint32 width, quint32 height)
{
    // Larger than any format here can state is a header that lies.
    if (width == 0 || height == 0 || width > 0x7fffff || height > 0x7fffff)
        return std::nullopt;
    return PictureHeader{format, QSize(int(width), int(height))};
}

// The frame header (SOF0..SOF15 but DHT, JPG and DAC) among the markers.
std::optional<PictureHeader> jpeg(const QByteArray& bytes)
{
    // Past the two bytes that open the file. From here on, at stands on the 0xff that begins a
    // marker.
    qsizetype at = 2;
    while (at + 4 <= bytes.size()) {
        if (quint8(bytes[at]) != 0xff)
            return std::nullopt;
        const quint8 marker = quint8(bytes[at + 1]);
        if (marker == 0xff) { // fill bytes
            ++at;
            continue;
        }
        if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {
            at += 2; // no length
            continue;
        }
        // The length counts its own two bytes but not the marker's, so less than 2 cannot be
        // right. A first segment of length 16 at offset 2 puts the next marker at 2 + 2 + 16 = 20.
        const qsizetype length = big16(bytes, at + 2);
        if (length < 2)
            return std::nullopt;
        const bool frame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            if (at + 9 > bytes.size())
                return std::nullopt;
            // After the length comes one byte of sample precision, then the height and only then
            // the width, hence the swapped offsets.
            return sized("jpeg", big16(bytes, at + 7), big16(bytes, at + 5));
        }
        if (marker == 0xda || marker == 0xd9)
            return std::nullopt; // the picture's data, or its end, before any frame
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<PictureHeader> webp(const QByteArray& bytes)
{
    // Enough for the furthest read in each layout below, which ends at byte 29.
    if (bytes.size() < 30)
        return std::nullopt;
    const QByteArray chunk = bytes.mid(12, 4);
    // Sides are stored less one, in 24 bits: the bytes ff 03 00 read as 1023 and mean 1024.
    if (chunk == "VP8X")
        return sized("webp", little24(bytes, 24) + 1, little24(bytes, 27) + 1);
    if (chunk == "VP8L" && quint8(bytes[20]) == 0x2f) {
        // Two 14-bit fields packed from the lowest bit up, width first, each stored less one.
        const quint32 bits = little32(bytes, 21);
        return sized("webp", (bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1);
    }
    // The upper two bits of each field are a scaling hint and are masked off: 0x4140 gives 0x0140,
    // or 320. Nothing is added here, as this layout stores the sides as they are.
    if (chunk == "VP8 " && bytes.mid(23, 3) == "\x9d\x01\x2a")
        return sized("webp", little16(bytes, 26) & 0x3fff, little16(bytes, 28) & 0x3fff);
    return std::nullopt;
}
} // namespace

std::optional<PictureHeader> readPictureHeader(const QByteArray& bytes)
{
    if (bytes.startsWith("\xff\xd8\xff"))
        return jpeg(bytes);
    // The IHDR chunk must come first: its type is at 12, the width at 16 and the height at 20, so
    // 24 bytes are enough.
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return bytes.size() >= 24 && bytes.mid(12, 4) == "IHDR"
                   ? sized("png", big32(bytes, 16), big32(bytes, 20))
                   : std::nullopt;
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return webp(bytes);
    if ((bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) && bytes.size() >= 10)
        return sized("gif", little16(bytes, 6), little16(bytes, 8));
    if (bytes.startsWith("BM") && bytes.size() >= 26) {
        if (little32(bytes, 14) == 12) // the old BITMAPCOREHEADER: 16-bit sides
            return sized("bmp", little16(bytes, 18), little16(bytes, 20));
        // BITMAPINFOHEADER and its successors; a height below zero is top-down.
        const qint32 height = qint32(little32(bytes, 22));
        // Widened before the sign is changed, as the lowest 32-bit value has no positive
        // counterpart: -600 becomes 600, and that lowest value becomes 2147483648, which sized()
        // refuses. A negative width reads as a huge unsigned number and is refused likewise.
        return sized("bmp", little32(bytes, 18), quint32(height < 0 ? -qint64(height) : height));
    }
    return std::nullopt;
}
