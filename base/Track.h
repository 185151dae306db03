// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The part of a sound file that is one track: the whole file, or a cue
// sheet's stretch of an album image. Frames are counted in the file.
struct FileSpan {
    QString path;
    qint64 firstFrame = 0;
    qint64 endFrame = -1; // one past the last; -1 (or past the file's end): to the file's end
    // What the two count: 0, the file's own frames; 75, CD frames of 1/75 s
    // (a cue sheet's), made exact frames once the file's rate is known.
    int unitsPerSecond = 0;

    bool isWholeFile() const { return firstFrame == 0 && endFrame < 0; }
    bool operator==(const FileSpan&) const = default;
};

// A track's loudness as its tags (or its cue sheet) state it: gains in dB to
// the ReplayGain level, peaks as a share of full scale.
struct LoudnessTags {
    std::optional<double> trackGain;
    std::optional<double> trackPeak;
    std::optional<double> albumGain;
    std::optional<double> albumPeak;

    bool isEmpty() const { return !trackGain && !trackPeak && !albumGain && !albumPeak; }
};

// Whether a track's tag carries a picture, as its tag was read (a cover
// is looked for beside the track without opening its tag again).
enum class TagPicture : quint8 {
    Unknown, // its tag not read, or read before pictures were noted
    None,
    Present,
};

// One track of the queue: where its sound is, what it is called, and what
// its tag says once it has been read (a cue sheet's track has the sheet's
// names from the scan, and its image's tag says the rest).
struct Track {
    FileSpan span;
    // Unique in the queue: the path for a whole file, the path and the
    // track's place in its sheet for a cue sheet's track (a path never
    // holds a NUL).
    QString key;
    // As the lyric line shows it: the file name's title, or the sheet's.
    QString title;
    // The names its tag (or its cue sheet) gives it; empty where none.
    QString tagTitle;
    QString artist;
    QString albumArtist;
    QString album;
    QString genre;
    int number = 0; // on its album; 0: none stated
    int disc = 0;
    int year = 0;
    qint64 lengthMs = -1; // -1: not yet known
    LoudnessTags loudness;
    // The lyrics files that belong to it, in the order they are looked
    // for; empty: the file's own name with ".lrc" or ".txt", and then its tag.
    QStringList lyricsFiles;
    bool fromCueSheet = false;
    // Its tag has been read into the names above.
    bool tagsRead = false;
    TagPicture tagPicture = TagPicture::Unknown;

    bool isCueTrack() const { return fromCueSheet; }
    // What a list shows: the tag's title, else the file name's.
    const QString& listTitle() const { return tagTitle.isEmpty() ? title : tagTitle; }
};

// The track a whole file is, as the playlist keys it.
inline QString wholeFileKey(const QString& path)
{
    return path;
}
inline QString cueTrackKey(const QString& path, int place)
{
    return path + QChar(0) + QString::number(place);
}
// The key of a file's track at place in its cue sheet (0: the whole file).
inline QString trackKey(const QString& path, int place)
{
    return place > 0 ? cueTrackKey(path, place) : wholeFileKey(path);
}
// A key taken apart: the file and the track's place in its sheet (0: the whole file).
struct TrackKeyParts {
    QString path;
    int place = 0;
};
inline TrackKeyParts trackKeyParts(const QString& key)
{
    const qsizetype nul = key.indexOf(QChar(0));
    return nul < 0 ? TrackKeyParts{key, 0} : TrackKeyParts{key.left(nul), key.mid(nul + 1).toInt()};
}

// A cue sheet an album image carries inside: the text of its CUESHEET tag,
// else (a FLAC file's CUESHEET block) each track's first sample, no names.
struct EmbeddedCueSheet {
    QString text;                    // empty when the samples say it
    std::vector<qint64> trackStarts; // each track's INDEX 01, in the file's samples
};
