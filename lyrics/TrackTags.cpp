#include "TrackTags.h"

#include "base/LocalPath.h"
#include "base/PathText.h"

#include <QFile>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <algorithm>

namespace
{
QString fromTagLib(const TagLib::String& text)
{
    return QString::fromStdWString(text.toWString()).trimmed();
}
} // namespace

LyricsQuery lyricsQueryFor(const QString& mp3Path, int durationSeconds)
{
    LyricsQuery query;
    query.durationSeconds = durationSeconds;
    // Only a tag at the start is read, as for the lyrics in a tag: without
    // one TagLib would search the whole file.
    QFile probe;
    if (openForReading(probe, mp3Path) && probe.read(3) == "ID3") {
        probe.close();
        const QByteArray name = pathBytes(mp3Path);
        TagLib::MPEG::File file(name.constData(), false);
        if (file.isValid() && file.hasID3v2Tag()) {
            const TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
            query.artist = fromTagLib(tag->artist());
            query.title = fromTagLib(tag->title());
            query.album = fromTagLib(tag->album());
        }
    }
    query.fromTag = !query.artist.isEmpty() && !query.title.isEmpty();
    if (!query.fromTag) {
        // "03 Artist - Title": the leading track number names no artist. A
        // name without " - " keeps its number ("99 Luftballons").
        QString name = trackTitle(mp3Path);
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
