// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp4Trim.h"

#include "base/LocalPath.h"

#include <QFile>
#include <QtEndian>

#include <optional>

namespace
{
// The moov box of any file users have is far smaller (a few MB at most).
constexpr qint64 kLargestMoov = 64 << 20;
// More than any sound's rate (PulseAudio plays up to 384 kHz).
constexpr quint32 kMostUnitsASecond = 1000000;

struct Box {
    QByteArray type;
    qint64 body = 0; // offset of its content
    qint64 end = 0;  // one past its last byte
};

quint32 be32(const QByteArray& bytes, qint64 at)
{
    return at >= 0 && at + 4 <= bytes.size() ? qFromBigEndian<quint32>(bytes.constData() + at) : 0;
}

quint8 byteAt(const QByteArray& bytes, qint64 at)
{
    return at >= 0 && at < bytes.size() ? quint8(bytes[at]) : 0;
}

quint64 be64(const QByteArray& bytes, qint64 at)
{
    return at >= 0 && at + 8 <= bytes.size() ? qFromBigEndian<quint64>(bytes.constData() + at) : 0;
}

// The box at `at` within [at, limit); none when its header does not fit.
std::optional<Box> boxAt(const QByteArray& bytes, qint64 at, qint64 limit)
{
    if (at + 8 > limit)
        return std::nullopt;
    qint64 size = be32(bytes, at);
    qint64 header = 8;
    if (size == 1) {
        if (at + 16 > limit)
            return std::nullopt;
        const quint64 large = be64(bytes, at + 8);
        size = large > quint64(limit) ? limit + 1 : qint64(large);
        header = 16;
    } else if (size == 0) {
        size = limit - at; // to the end of what holds it
    }
    if (size < header || at + size > limit)
        return std::nullopt;
    return Box{bytes.mid(at + 4, 4), at + header, at + size};
}

// The first child of type within parent's content, starting at skip.
std::optional<Box> child(const QByteArray& bytes, const Box& parent, const char* type,
                         qint64 skip = 0)
{
    qint64 at = parent.body + skip;
    while (const std::optional<Box> box = boxAt(bytes, at, parent.end)) {
        if (box->type == type)
            return box;
        at = box->end;
    }
    return std::nullopt;
}

// " 00000000 00000840 000001CA 00000000003F31F6 ...": delay, padding, length.
void readSmpb(const QByteArray& text, Mp4Trim& trim)
{
    const QList<QByteArray> words = text.simplified().split(' ');
    if (words.size() < 4)
        return;
    bool ok[3] = {};
    const qint64 delay = words[1].toLongLong(&ok[0], 16);
    const qint64 length = words[3].toLongLong(&ok[2], 16);
    words[2].toLongLong(&ok[1], 16);
    if (ok[0] && ok[1] && ok[2] && delay >= 0 && length > 0) {
        trim.delay = delay;
        trim.length = length;
    }
}

// moov/udta/meta/ilst's "----" items: the one named iTunSMPB.
void readItunesTag(const QByteArray& bytes, const Box& moov, Mp4Trim& trim)
{
    const auto udta = child(bytes, moov, "udta");
    const auto meta = udta ? child(bytes, *udta, "meta") : std::nullopt;
    const auto ilst = meta ? child(bytes, *meta, "ilst", 4) : std::nullopt; // meta is a full box
    if (!ilst)
        return;
    qint64 at = ilst->body;
    while (const std::optional<Box> item = boxAt(bytes, at, ilst->end)) {
        at = item->end;
        if (item->type != "----")
            continue;
        const auto name = child(bytes, *item, "name");
        const auto data = child(bytes, *item, "data");
        if (name && data && bytes.mid(name->body + 4, name->end - name->body - 4) == "iTunSMPB")
            readSmpb(bytes.mid(data->body + 8, data->end - data->body - 8), trim);
    }
}

// The first trak whose handler is "soun": its timescale, length and edits.
bool readSoundTrack(const QByteArray& bytes, const Box& moov, qint64 movieTimescale, Mp4Trim& trim)
{
    qint64 at = moov.body;
    while (const std::optional<Box> trak = boxAt(bytes, at, moov.end)) {
        at = trak->end;
        if (trak->type != "trak")
            continue;
        const auto mdia = child(bytes, *trak, "mdia");
        const auto hdlr = mdia ? child(bytes, *mdia, "hdlr") : std::nullopt;
        if (!hdlr || bytes.mid(hdlr->body + 8, 4) != "soun")
            continue;
        const auto mdhd = child(bytes, *mdia, "mdhd");
        if (!mdhd)
            return false;
        const bool wide = quint8(byteAt(bytes, mdhd->body)) == 1;
        // More units a second than any sound has is a lie: no timescale.
        const quint32 timescale = be32(bytes, mdhd->body + (wide ? 20 : 12));
        trim.timescale = timescale <= kMostUnitsASecond ? int(timescale) : 0;
        trim.duration = wide ? qint64(be64(bytes, mdhd->body + 24) & 0x7fffffffffffffffULL)
                             : be32(bytes, mdhd->body + 16);
        const auto edts = child(bytes, *trak, "edts");
        const auto elst = edts ? child(bytes, *edts, "elst") : std::nullopt;
        if (elst && trim.timescale > 0 && movieTimescale > 0) {
            const bool wideEdits = quint8(byteAt(bytes, elst->body)) == 1;
            const quint32 count = be32(bytes, elst->body + 4);
            // The first edit that plays media (an empty edit, media time
            // -1, only delays the start, which no player of tracks keeps).
            qint64 entry = elst->body + 8;
            for (quint32 i = 0; i < count && i < 16; ++i) {
                const qint64 segment = wideEdits ? qint64(be64(bytes, entry)) : be32(bytes, entry);
                const qint64 mediaTime =
                    wideEdits ? qint64(be64(bytes, entry + 8)) : qint32(be32(bytes, entry + 4));
                entry += wideEdits ? 20 : 12;
                if (entry > elst->end)
                    break;
                if (mediaTime < 0)
                    continue;
                if (segment < 0 || segment > (qint64(1) << 40) || mediaTime > (qint64(1) << 40))
                    break;
                trim.delay = mediaTime;
                // The segment counts in the movie's timescale.
                trim.length = segment > 0 ? segment * trim.timescale / movieTimescale : -1;
                break;
            }
        }
        return true;
    }
    return false;
}

Mp4Trim trimIn(const QByteArray& moovBytes)
{
    Mp4Trim trim;
    const std::optional<Box> moov = boxAt(moovBytes, 0, moovBytes.size());
    if (!moov || moov->type != "moov")
        return trim;
    const auto mvhd = child(moovBytes, *moov, "mvhd");
    const bool wide = mvhd && quint8(byteAt(moovBytes, mvhd->body)) == 1;
    const qint64 movieTimescale = mvhd ? be32(moovBytes, mvhd->body + (wide ? 20 : 12)) : 0;
    Mp4Trim edits;
    if (!readSoundTrack(moovBytes, *moov, movieTimescale, edits))
        return trim;
    trim = edits;
    // iTunes' tag counts in samples: exact where it is written.
    Mp4Trim tag;
    readItunesTag(moovBytes, *moov, tag);
    if (tag.length > 0) {
        trim.delay = tag.delay;
        trim.length = tag.length;
        return trim;
    }
    // An edit counts in the movie's timescale (FFmpeg writes 1,000 a
    // second), coarser than the sound's: 61,000 samples become 1,383 ms,
    // 60,990 samples again. A track whose last packet lasts only as long as
    // its sound (FFmpeg's) states its true length in the header: taken
    // where it lies within the edit's rounding.
    if (trim.length > 0 && movieTimescale > 0 && movieTimescale < trim.timescale &&
        trim.duration > trim.delay) {
        const qint64 tick = (trim.timescale + movieTimescale - 1) / movieTimescale;
        const qint64 stated = trim.duration - trim.delay;
        if (qAbs(stated - trim.length) <= tick)
            trim.length = stated;
    }
    return trim;
}

// What any count may reach: a trim beyond it is a lie, and none.
Mp4Trim withinBounds(Mp4Trim trim)
{
    constexpr qint64 kLongest = qint64(1) << 40;
    if (trim.delay < 0 || trim.delay > kLongest || trim.length > kLongest ||
        trim.duration > kLongest) {
        trim.delay = 0;
        trim.length = -1;
    }
    trim.duration = qBound<qint64>(0, trim.duration, kLongest);
    return trim;
}

// Reads the top-level boxes through read(offset, size) until moov.
template <typename Read> Mp4Trim findMoov(qint64 fileSize, Read read)
{
    bool mdatSeen = false;
    qint64 at = 0;
    for (int boxes = 0; boxes < 1000 && at + 8 <= fileSize; ++boxes) {
        const QByteArray header = read(at, 16);
        qint64 size = be32(header, 0);
        qint64 headerSize = 8;
        if (size == 1) {
            size = qint64(be64(header, 8) & 0x7fffffffffffffffULL);
            headerSize = 16;
        } else if (size == 0) {
            size = fileSize - at;
        }
        if (size < headerSize || size > fileSize - at) // no sum that could overflow
            break;
        const QByteArray type = header.mid(4, 4);
        if (type == "mdat")
            mdatSeen = true;
        if (type == "moov") {
            if (size > kLargestMoov)
                break;
            Mp4Trim trim = withinBounds(trimIn(read(at, size)));
            trim.moovAfterMdat = mdatSeen;
            return trim;
        }
        at += size;
    }
    return {};
}
} // namespace

Mp4Trim mp4TrimOf(const QByteArray& bytes)
{
    return findMoov(bytes.size(), [&bytes](qint64 at, qint64 size) { return bytes.mid(at, size); });
}

Mp4Trim readMp4Trim(const QString& path)
{
    QFile file;
    if (!openForReading(file, path))
        return {};
    return findMoov(file.size(), [&file](qint64 at, qint64 size) {
        return file.seek(at) ? file.read(size) : QByteArray();
    });
}
