// SPDX-License-Identifier: GPL-3.0-or-later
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

bool isDash(QChar c)
{
    return c == u'-' || c == u'\u2013' || c == u'\u2014'; // hyphen, en dash, em dash
}

// Where the artist ends and the title begins in a file name, as [dash,
// after it); {-1, -1} when the name names no artist. A dash with blanks
// around it ("Artist - Title", "Artist – Title", "Artist — Title") divides
// it at the first one. Without blanks, a name's only dash divides it
// ("周杰倫-晴天", "Artist–Title"), unless it joins two small letters as a
// word's hyphen does ("anti-hero").
std::pair<qsizetype, qsizetype> artistTitleDivide(QStringView name)
{
    for (qsizetype at = 1; at + 2 < name.size(); ++at) {
        if (isDash(name[at]) && name[at - 1] == u' ' && name[at + 1] == u' ')
            return {at - 1, at + 2};
    }
    qsizetype only = -1;
    for (qsizetype at = 0; at < name.size(); ++at) {
        if (!isDash(name[at]))
            continue;
        if (only >= 0)
            return {-1, -1}; // which of them divides is anyone's guess
        only = at;
    }
    if (only <= 0 || only + 1 >= name.size())
        return {-1, -1};
    if (name[only] == u'-' && name[only - 1].isLower() && name[only + 1].isLower())
        return {-1, -1};
    return {only, only + 1};
}
} // namespace

LyricsQuery lyricsQueryFor(const QString& trackPath, const FileTags& tags, int durationSeconds)
{
    LyricsQuery query = named(tags.artist, tags.title, tags.album, durationSeconds);
    if (!query.fromTag) {
        // "03 Artist - Title": the leading track number names no artist. A
        // name that names no artist keeps its number ("99 Luftballons").
        QString name = trackTitle(trackPath);
        qsizetype digits = 0;
        while (digits < name.size() && digits < 4 && name[digits].isDigit())
            ++digits;
        qsizetype after = digits;
        while (after < name.size() &&
               (QStringView(u" ._").contains(name[after]) || isDash(name[after])))
            ++after;
        if (digits > 0 && digits < 4 && after > digits &&
            artistTitleDivide(QStringView(name).mid(after)).first > 0)
            name.remove(0, after);
        const auto [dash, title] = artistTitleDivide(name);
        query.artist = dash < 0 ? QString() : name.left(dash).trimmed();
        query.title = dash < 0 ? name.trimmed() : name.mid(title).trimmed();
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
