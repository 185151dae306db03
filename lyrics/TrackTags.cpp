#include "TrackTags.h"

#include "base/PathText.h"

#include <algorithm>

LyricsQuery lyricsQueryFor(const QString& trackPath, int durationSeconds)
{
    return lyricsQueryFor(trackPath, readFileTags(trackPath), durationSeconds);
}

namespace
{
LyricsQuery named(const QString& artist, const QString& title, const QString& album,
                  int durationSeconds)
{
    LyricsQuery query;
    query.durationSeconds = durationSeconds;
    query.artist = artist;
    query.title = title;
    query.album = album;
    query.fromTag = !query.artist.isEmpty() && !query.title.isEmpty();
    return query;
}
} // namespace

LyricsQuery lyricsQueryFor(const QString& trackPath, const FileTags& tags, int durationSeconds)
{
    LyricsQuery query = named(tags.artist, tags.title, tags.album, durationSeconds);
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

LyricsQuery lyricsQueryFor(const Track& track, const FileTags& tags, int durationSeconds)
{
    if (!track.isCueTrack())
        return lyricsQueryFor(track.span.path, tags, durationSeconds);
    return named(track.artist, track.title, track.album, durationSeconds);
}
