// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/AtomicFile.h"

#include <QString>

#include <optional>

// Whether Orvel may write a file beside a track (its lyrics file) now. Only
// a regular file is written, or a link whose real path lies in the track's
// own folder: a link out of it (an archive can carry one to ~/.config) is
// never written through. A folder without write bits is left as it is, for
// root too: its owner made it read-only. A file whose size or modification
// time changed within the last two seconds is being written by another
// program (an editor saving in place truncates it, then writes it in parts)
// and is not written until it is quiet.
struct BesideTrackWrite {
    enum class Verdict {
        Allowed,
        NotHere,      // never written: reason says why
        BeingWritten, // written once it has been quiet for kQuietMs
    };
    static constexpr qint64 kQuietMs = 2000;
    Verdict verdict = Verdict::Allowed;
    QString reason; // in words, for the user
    bool allowed() const { return verdict == Verdict::Allowed; }
};
// ownWrite: the file as Orvel itself last wrote it, which is no other
// program's writing.
BesideTrackWrite mayWriteBesideTrack(const QString& path,
                                     const std::optional<FileStamp>& ownWrite = std::nullopt);
