// SPDX-License-Identifier: GPL-3.0-or-later
#include "OnlineLyrics.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace
{
// Search results further from the track's length are other recordings.
constexpr double kLengthToleranceSeconds = 2.0;

// NULs and the other control characters that show nothing are dropped;
// the lines around them stay.
QString visibleText(QString text)
{
    // Drops U+0000 to U+001F except line feed, carriage return and tab, and also U+007F.
    text.removeIf([](QChar c) {
        return (c.unicode() < 0x20 && c != u'\n' && c != u'\r' && c != u'\t') || c == u'\x7f';
    });
    return text;
}

// The order of the checks decides: the instrumental flag wins over any words, and timed lyrics
// over plain ones. A field that is absent or of another type reads as false or empty, so it falls
// through to the next check. The record number is left 0 for fromObject to fill in.
OnlineLyrics kindOf(const QJsonObject& record)
{
    if (record.value(QLatin1String("instrumental")).toBool())
        return {OnlineLyrics::Kind::Instrumental, {}, 0};
    const QString timed = visibleText(record.value(QLatin1String("syncedLyrics")).toString());
    // Trimming is only for the test: a text of nothing but blanks counts as none, while a real one
    // keeps its own blanks and line ends.
    if (!timed.trimmed().isEmpty())
        return {OnlineLyrics::Kind::Timed, timed, 0};
    const QString plain = visibleText(record.value(QLatin1String("plainLyrics")).toString());
    if (!plain.trimmed().isEmpty())
        return {OnlineLyrics::Kind::PlainOnly, plain, 0};
    return {OnlineLyrics::Kind::Missing, {}, 0};
}

OnlineLyrics fromObject(const QJsonObject& record)
{
    OnlineLyrics lyrics = kindOf(record);
    const double id = record.value(QLatin1String("id")).toDouble();
    // JSON numbers arrive as doubles, which are exact for whole numbers up to 2^53, about
    // 9.007e15. Staying below 9e15 keeps the id exact and the cast defined; anything outside the
    // range becomes 0.
    lyrics.record = std::isfinite(id) && id > 0 && id < 9e15 ? qint64(id) : 0;
    return lyrics;
}
} // namespace

// No value means the answer was not a JSON object; an object without lyrics still gives a value,
// of kind Missing.
std::optional<OnlineLyrics> lyricsFromRecord(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    return fromObject(document.object());
}

std::optional<OnlineLyrics> lyricsFromSearch(const QByteArray& json, int durationSeconds)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isArray())
        return std::nullopt;
    std::optional<OnlineLyrics> best;
    double bestDistance = 0;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject record = value.toObject();
        const QJsonValue duration = record.value(QLatin1String("duration"));
        // A missing length would read as 0 seconds and be compared as if it were real, so such a
        // record is passed over.
        if (!duration.isDouble())
            continue;
        const double distance = std::abs(duration.toDouble() - durationSeconds);
        const OnlineLyrics found = fromObject(record);
        // The limit itself is let in: for a track of 200 s, a record of 202 s stays and one of
        // 202.5 s goes. Instrumental records stay in the running.
        if (distance > kLengthToleranceSeconds || found.kind == OnlineLyrics::Kind::Missing)
            continue;
        const bool timed = found.kind == OnlineLyrics::Kind::Timed;
        const bool bestTimed = best && best->kind == OnlineLyrics::Kind::Timed;
        // Timed beats untimed at any distance within the limit; otherwise the nearer wins, and a
        // tie keeps the earlier. For 200 s, a plain record at 200 gives way to a timed one at
        // 201.5, which gives way to a timed one at 200.5.
        if (!best || (timed && !bestTimed) || (timed == bestTimed && distance < bestDistance)) {
            best = found;
            bestDistance = distance;
        }
    }
    // An array with no fitting record gives an empty result rather than no value, which is kept
    // for an answer that is not an array.
    return best.value_or(OnlineLyrics{});
}

namespace
{
constexpr qsizetype kMostRecords = 20;

LyricsRecord recordOf(const QJsonObject& object)
{
    LyricsRecord record;
    record.id = qint64(object.value(QLatin1String("id")).toDouble());
    record.title = visibleText(object.value(QLatin1String("trackName")).toString());
    record.artist = visibleText(object.value(QLatin1String("artistName")).toString());
    record.album = visibleText(object.value(QLatin1String("albumName")).toString());
    const double duration = object.value(QLatin1String("duration")).toDouble();
    // A length that can't be used becomes 0, which also keeps the distances in sortByFit finite.
    record.duration = std::isfinite(duration) && duration > 0 && duration < 1e7 ? duration : 0;
    record.lyrics = fromObject(object);
    // Kept apart because lyrics holds one text only: a timed record would otherwise lose its plain
    // words.
    record.plain = visibleText(object.value(QLatin1String("plainLyrics")).toString());
    return record;
}

int rankOf(OnlineLyrics::Kind kind)
{
    switch (kind) {
    case OnlineLyrics::Kind::Timed:
        return 0;
    case OnlineLyrics::Kind::PlainOnly:
        return 1;
    case OnlineLyrics::Kind::Instrumental:
        return 2;
    case OnlineLyrics::Kind::Missing:
        break;
    }
    return 3;
}
} // namespace

std::optional<std::vector<LyricsRecord>> recordsFromSearch(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isArray())
        return std::nullopt;
    std::vector<LyricsRecord> records;
    for (const QJsonValue& value : document.array()) {
        // Entries that are not objects don't count towards the limit. It is applied in the order
        // of the answer, before any sorting, so a better fit further down is not seen.
        if (value.isObject() && qsizetype(records.size()) < kMostRecords)
            records.push_back(recordOf(value.toObject()));
    }
    return records;
}

std::optional<LyricsRecord> recordFromGet(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    return recordOf(document.object());
}

void sortByFit(std::vector<LyricsRecord>& records, int durationSeconds)
{
    // Unlike lyricsFromSearch, this drops nothing for its length. Within a rank the nearest comes
    // first, and equals keep the order they came in. An unknown length of 0 is as far off as the
    // track is long: for 200 s it sorts after a record of 195 s.
    std::stable_sort(records.begin(), records.end(),
                     [durationSeconds](const LyricsRecord& a, const LyricsRecord& b) {
                         const int rankA = rankOf(a.lyrics.kind);
                         const int rankB = rankOf(b.lyrics.kind);
                         if (rankA != rankB)
                             return rankA < rankB;
                         return std::abs(a.duration - durationSeconds) <
                                std::abs(b.duration - durationSeconds);
                     });
}
