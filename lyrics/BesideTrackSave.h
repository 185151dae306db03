// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class LyricsCache;
class LyricsFileWatch;

// Writing a lyrics file beside a track, as every save does (the lyrics in
// use, a timing, Save as LRC, a copy restored): an existing file only when
// it may be replaced, never while another program writes it, its bytes kept
// in the cache first when asked, atomically, and noted as Orvel's own write.
struct BesideTrackSave {
    enum class Outcome {
        Written,
        Exists,       // a file lies there and may not be replaced
        BeingWritten, // another program writes it now
        NoBackup,     // its bytes could not be kept first: reason says why
        NotWritten,   // reason says why (a link out of the folder, read-only, a full disk)
    };
    Outcome outcome = Outcome::Written;
    QString reason;
    bool written() const { return outcome == Outcome::Written; }

    // backups: where the file's old bytes go first (null: nowhere).
    static BesideTrackSave write(const QString& path, const QByteArray& bytes, bool replace,
                                 const LyricsCache* backups, LyricsFileWatch& watch);
};
