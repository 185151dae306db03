#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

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
    QString text;
};

Q_DECLARE_METATYPE(OnlineLyrics)

// The answer of /api/get: one record, or none when it is no JSON object.
std::optional<OnlineLyrics> lyricsFromRecord(const QByteArray& json);
// The answer of /api/search: of the records within 2 s of the track's
// length, the nearest, one with synchronized lyrics before one without.
// None when the body is no JSON array.
std::optional<OnlineLyrics> lyricsFromSearch(const QByteArray& json, int durationSeconds);
