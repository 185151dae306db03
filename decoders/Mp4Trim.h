// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

// What an MP4/M4A file says of its encoder's delay and padding, counted in
// its audio track's own timescale: from iTunes' iTunSMPB tag, else from the
// edit list (elst) of its first sound track. An AAC encoder puts
// silence it needs before the first sample (the delay) and after the last
// (padding); a player that keeps them puts a gap between tracks.
struct Mp4Trim {
    int timescale = 0;   // the sound track's units a second (mdhd); 0: no such track
    qint64 duration = 0; // the track's samples, as its header states them
    qint64 delay = 0;    // samples to drop at the start
    qint64 length = -1;  // the samples that are sound, after the delay; -1: not stated
    bool moovAfterMdat = false;
};

// Reads the boxes of the file at path (the moov box may come before or after
// the media data). Nothing stated when the file holds none of it; a box
// that lies about its size ends the reading there.
Mp4Trim readMp4Trim(const QString& path);
// The same from a file's bytes (for tests and fuzzing).
Mp4Trim mp4TrimOf(const QByteArray& bytes);
