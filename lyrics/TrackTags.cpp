#include "TrackTags.h"

#include "OtherTags.h"
#include "VorbisComments.h"

#include "base/AudioContainer.h"
#include "base/LocalPath.h"
#include "base/PathText.h"

#include <QFile>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>

namespace
{
QString fromTagLib(const TagLib::String& text)
{
    return QString::fromStdWString(text.toWString()).trimmed();
}

void takeNames(const TagLib::Tag* tag, LyricsQuery& query)
{
    if (!tag)
        return;
    query.artist = fromTagLib(tag->artist());
    query.title = fromTagLib(tag->title());
    query.album = fromTagLib(tag->album());
}

// Only a tag at the start is read, as for the lyrics in a tag: without one
// TagLib would search the whole file.
void readNames(const QString& path, LyricsQuery& query)
{
    const QByteArray name = pathBytes(path);
    const AudioContainer container = audioContainerOf(path);
    if (container == AudioContainer::Wav || container == AudioContainer::WavPack ||
        container == AudioContainer::Mp4 || container == AudioContainer::Ape) {
        const TagFields fields = readOtherTags(path);
        query.artist = tagField(fields, "ARTIST");
        query.title = tagField(fields, "TITLE");
        query.album = tagField(fields, "ALBUM");
        return;
    }
    if (container != AudioContainer::Other) {
        readVorbisComments(path, container, [&](const TagLib::Ogg::XiphComment& comment) {
            takeNames(&comment, query);
        });
        return;
    }
    QFile probe;
    if (!openForReading(probe, path) || probe.read(3) != "ID3")
        return;
    probe.close();
    TagLib::MPEG::File file(name.constData(), false);
    if (file.isValid() && file.hasID3v2Tag())
        takeNames(file.ID3v2Tag(), query);
}
} // namespace

LyricsQuery lyricsQueryFor(const QString& trackPath, int durationSeconds)
{
    LyricsQuery query;
    query.durationSeconds = durationSeconds;
    readNames(trackPath, query);
    query.fromTag = !query.artist.isEmpty() && !query.title.isEmpty();
    if (!query.fromTag) {
        // "03 Artist - Title": the leading track number names no artist. A
        // name without " - " keeps its number ("99 Luftballons").
        QString name = trackTitle(trackPath);
        qsizetype digits = 0;
        while (digits < name.size() && digits < 4 && name[digits].isDigit())
            ++digits;
        qsizetype after = digits;
        while (after < name.size() && QStringView(u" ._-").contains(name[after]))
            ++after;
        if (digits > 0 && digits < 4 && after > digits &&
            name.indexOf(QStringLiteral(" - "), after) > after)
            name.remove(0, after);
        const qsizetype dash = name.indexOf(QStringLiteral(" - "));
        query.artist = dash < 0 ? QString() : name.left(dash).trimmed();
        query.title = dash < 0 ? name.trimmed() : name.mid(dash + 3).trimmed();
        // "03 - Title": a number alone is no artist either.
        if (std::all_of(query.artist.begin(), query.artist.end(),
                        [](QChar c) { return c.isDigit(); }))
            query.artist.clear();
    }
    return query;
}

LyricsQuery lyricsQueryFor(const Track& track, int durationSeconds)
{
    if (!track.isCueTrack())
        return lyricsQueryFor(track.span.path, durationSeconds);
    LyricsQuery query;
    query.durationSeconds = durationSeconds;
    query.artist = track.artist;
    query.title = track.title;
    query.album = track.album;
    query.fromTag = !query.artist.isEmpty() && !query.title.isEmpty();
    return query;
}
