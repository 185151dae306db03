// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioContainer.h"

#include "LocalPath.h"

#include <QFile>
#include <QStringList>

namespace
{
// An ID3v2 tag's size is four 7-bit bytes after a 10-byte header.
qint64 id3v2Size(const QByteArray& head)
{
    if (head.size() < 10 || !head.startsWith("ID3"))
        return 0;
    qint64 size = 0;
    // Seven bits a byte, highest first: 00 00 02 01 gives 2 * 128 + 1 = 257, so with the header
    // 267 bytes are skipped.
    for (int i = 6; i < 10; ++i)
        size = size << 7 | (quint8(head[i]) & 0x7f);
    const bool footer = quint8(head[5]) & 0x10;
    return 10 + size + (footer ? 10 : 0);
}
} // namespace

AudioContainer audioContainerOf(const QString& path)
{
    QFile file;
    if (!openForReading(file, path))
        return AudioContainer::Other;
    QByteArray head = file.read(512);
    if (const qint64 skip = id3v2Size(head); skip > 0) {
        if (!file.seek(skip))
            return AudioContainer::Other;
        head = file.read(512);
    }
    if (head.startsWith("fLaC"))
        return AudioContainer::Flac;
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WAVE")
        return AudioContainer::Wav;
    if (head.startsWith("wvpk"))
        return AudioContainer::WavPack;
    if (head.startsWith("MAC "))
        return AudioContainer::Ape;
    // An MP4 box's type follows its size; a streamed file may start with
    // its data or free space before the rest.
    const QByteArray box = head.mid(4, 4);
    if (head.size() >= 8 && (box == "ftyp" || box == "moov" || box == "mdat" || box == "wide"))
        return AudioContainer::Mp4;
    // ADTS: twelve sync bits, then the layer, always 0 (MPEG audio's is not).
    if (head.size() >= 7 && quint8(head[0]) == 0xff && (quint8(head[1]) & 0xf6) == 0xf0)
        return AudioContainer::Adts;
    if (!head.startsWith("OggS") || head.size() < 28)
        return AudioContainer::Other;
    // The first page holds the first packet whole: it names the codec.
    const int segments = quint8(head[26]);
    const QByteArray packet = head.mid(27 + segments);
    if (packet.startsWith("\x01vorbis"))
        return AudioContainer::OggVorbis;
    if (packet.startsWith("OpusHead"))
        return AudioContainer::OggOpus;
    return AudioContainer::OggOther;
}

namespace
{
constexpr const char* kAudioSuffixes[] = {".mp3", ".flac", ".ogg", ".oga", ".opus", ".wav",
                                          ".wv",  ".m4a",  ".m4b", ".mp4", ".aac",  ".ape"};
} // namespace

bool hasAudioFileName(const QString& name)
{
    for (const char* suffix : kAudioSuffixes) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QString audioFileNamePatterns()
{
    QStringList patterns;
    for (const char* suffix : kAudioSuffixes)
        patterns << QLatin1Char('*') + QLatin1String(suffix);
    return patterns.join(QLatin1Char(' '));
}
