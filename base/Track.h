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

// One entry of the playlist, as the folder scan builds it: where its sound
// is, what it is called and, for a track of a cue sheet, what the sheet says
// of it (a whole file's own tag says the rest when it is asked).
struct Track {
    FileSpan span;
    // Unique in the playlist: the path for a whole file, the path and the
    // track's place in its sheet for a cue sheet's track (a path never
    // holds a NUL).
    QString key;
    QString title; // as the playlist and the lyric line show it
    // Cue sheet tracks only: the sheet's names and number, and its gains.
    QString artist;
    QString album;
    int number = 0;
    LoudnessTags loudness;
    // The lyrics files that belong to it, in the order they are looked
    // for; empty: the file's own name with ".lrc" or ".txt", and then its tag.
    QStringList lyricsFiles;

    bool isCueTrack() const { return number > 0; }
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

// A cue sheet an album image carries inside: the text of its CUESHEET tag,
// else (a FLAC file's CUESHEET block) each track's first sample, no names.
struct EmbeddedCueSheet {
    QString text;                    // empty when the samples say it
    std::vector<qint64> trackStarts; // each track's INDEX 01, in the file's samples
};
