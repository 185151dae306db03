// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A cue sheet's track: where it starts in its image, in CD frames of 1/75 s.
struct CueTrack {
    int number = 0;
    QString title;                // the sheet's own TITLE when the track has none
    QString performer;            // the same for PERFORMER
    int file = 0;                 // which of CueSheet::files holds it
    qint64 start = -1;            // INDEX 01; -1 when the sheet gives none
    std::optional<double> gainDb; // REM REPLAYGAIN_TRACK_GAIN
    std::optional<double> peak;   // REM REPLAYGAIN_TRACK_PEAK
};

// What a cue sheet says: the files it names, as written, and their tracks in
// the sheet's order.
struct CueSheet {
    QString title;
    QString performer;
    QStringList files;
    std::vector<CueTrack> tracks;
    std::optional<double> albumGainDb; // REM REPLAYGAIN_ALBUM_GAIN
    std::optional<double> albumPeak;
};

// Reads a sheet's text, whatever its quoting: a quote left open runs to the
// line's end, unknown commands and broken lines are passed over, times that
// do not read leave a track without a start. Linear in the text's length.
CueSheet parseCueSheet(const QString& text);

// A track's first and last sample in its image: each starts at its INDEX 01
// and runs to the next track's INDEX 01 in the same image (a pregap, INDEX
// 00, plays at the end of the track before, as on a CD player), the last to
// the image's end. Times that go backwards or lie past the end are held
// inside the image, so the sheet still plays.
struct SampleRange {
    qint64 first = 0;
    qint64 end = 0; // one past the last
};
std::vector<SampleRange> trackRanges(const CueSheet& sheet, int file, qint64 imageFrames,
                                     int sampleRate);

// The image a sheet's FILE line names, in the sheet's folder: that file; or
// else one there with the same base name and any sound file's extension (a
// sheet names "CDImage.wav" while "CDImage.flac" lies beside it); or else
// the sheet's own base name with one. Empty when none is there, and for a
// name that leads out of the folder ("..", an absolute path): a sheet does
// not choose what the player opens elsewhere. folderNames: the entries of
// the sheet's folder, when the caller has listed it already.
QString cueImagePath(const QString& sheetPath, const QString& named,
                     const QStringList* folderNames = nullptr);

// The sheet in the file at path, in whatever encoding it was written (as a
// lyrics file is read); none when it cannot be read or passes 4 MB.
std::optional<CueSheet> readCueSheet(const QString& path);
