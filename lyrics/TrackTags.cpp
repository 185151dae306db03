#include "TrackTags.h"

#include "base/LocalPath.h"
#include "base/PathText.h"

#include <QFile>
#include <QRegularExpression>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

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
        static const QRegularExpression trackNumber(
            QStringLiteral("^\\d{1,3}(?:[ ._-]+)(?=\\S.* - )"));
        const QString name = trackTitle(mp3Path).remove(trackNumber);
        const qsizetype dash = name.indexOf(QStringLiteral(" - "));
        query.artist = dash < 0 ? QString() : name.left(dash).trimmed();
        query.title = dash < 0 ? name.trimmed() : name.mid(dash + 3).trimmed();
        static const QRegularExpression number(QStringLiteral("^\\d+$"));
        if (number.match(query.artist).hasMatch()) // "03 - Title"
            query.artist.clear();
    }
    return query;
}
