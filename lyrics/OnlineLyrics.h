// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <vector>

#include <optional>

// What is asked of the lyrics server about a track: never its path.
struct LyricsQuery {
    QString artist;
    QString title;
    QString album;
    int durationSeconds = 0;
    bool fromTag = false; // artist and title came from the tag, not the file name
};

// What the server had for a track.
struct OnlineLyrics {
    enum class Kind {
        Timed,        // synchronized lyrics, in text
        PlainOnly,    // only unsynchronized lyrics exist
        Instrumental, // a record marked instrumental
        Missing,      // nothing for this track
    };
    Kind kind = Kind::Missing;
    QString text;      // the synchronized lyrics; for PlainOnly the plain ones
    qint64 record = 0; // the server's id of the record they come from; 0: none
};

Q_DECLARE_METATYPE(OnlineLyrics)

// The answer of /api/get: one record, or none when it is no JSON object.
std::optional<OnlineLyrics> lyricsFromRecord(const QByteArray& json);
// The answer of /api/search: of the records within 2 s of the track's
// length, the nearest, one with synchronized lyrics before one without.
// None when the body is no JSON array.
std::optional<OnlineLyrics> lyricsFromSearch(const QByteArray& json, int durationSeconds);

// One record of the server's, as the search lists it.
struct LyricsRecord {
    qint64 id = 0;
    QString title;
    QString artist;
    QString album;
    double duration = 0; // seconds
    OnlineLyrics lyrics; // its synchronized lyrics, or what kind it is
    QString plain;       // its unsynchronized lyrics, when it has them
};

// The records of an /api/search answer (or the one of an /api/get answer),
// at most 20; none when the body is no JSON array (object).
std::optional<std::vector<LyricsRecord>> recordsFromSearch(const QByteArray& json);
std::optional<LyricsRecord> recordFromGet(const QByteArray& json);
// In the order they fit a track of durationSeconds, as the automatic
// choice takes them: synchronized first, then plain only, instrumental,
// none; within each the nearest length first.
void sortByFit(std::vector<LyricsRecord>& records, int durationSeconds);

Q_DECLARE_METATYPE(std::vector<LyricsRecord>)
