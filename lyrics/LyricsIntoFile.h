// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/AtomicFile.h"
#include "tags/LyricsTagWriter.h"

#include <QString>

#include <optional>
#include <vector>

// Lyrics saved into a track's own file: its tag written on a copy in the
// same folder, which is then renamed over the file, so that the file is
// always whole, the old one or the new; the file as it was kept (a second
// name for it where it can be, else a copy) until the next start.
struct LyricsIntoFile {
    QString path;                    // the track's file
    std::optional<FileStamp> asRead; // as it was when the track was read
    bool manyTracks = false;         // an album image of a cue sheet
    QString text;                    // the lyrics as an LRC file
    std::vector<TagLyricLine> lines; // the same, timed, for SYLT
    QString keepFolder;              // where the file as it was is kept

    // Why it may not be written, in words; empty when it may: not a file,
    // read-only (the file, or its folder), a cue image, a kind of file
    // Orvel does not write, changed since it was read.
    QString refusal() const;
    // Writes it; false with *error (nothing changed then). *keptAt names
    // the file as it was.
    bool save(QString* error, QString* keptAt = nullptr) const;
};

// The folder the replaced files are kept in, emptied at each start.
QString replacedFilesFolder(const QString& lyricsCacheFolder);
void dropReplacedFiles(const QString& folder);
