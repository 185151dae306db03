// SPDX-License-Identifier: GPL-3.0-or-later
#include "BesideTrackSave.h"

#include "BesideTrackFile.h"
#include "LyricsCache.h"
#include "LyricsFileWatch.h"
#include "LyricsReading.h"
#include "base/AtomicFile.h"
#include "base/PathText.h"

// Runs its checks from the cheapest to the last that can fail, and returns at the first that does,
// leaving the file at path untouched. The old bytes are stored before the new ones are written, so
// a failed backup stops the save. Only after a successful write is the watch told, whose record
// the next call hands to mayWriteBesideTrack().
BesideTrackSave BesideTrackSave::write(const QString& path, const QByteArray& bytes, bool replace,
                                       const LyricsCache* backups, LyricsFileWatch& watch)
{
    const bool exists = pathExists(path);
    if (exists && !replace)
        return {Outcome::Exists, {}};
    const BesideTrackWrite may = mayWriteBesideTrack(path, watch.ownWrite(path));
    if (may.verdict == BesideTrackWrite::Verdict::BeingWritten)
        return {Outcome::BeingWritten, may.reason};
    if (!may.allowed())
        return {Outcome::NotWritten, may.reason};
    if (exists && backups) {
        QString reason;
        const std::optional<QByteArray> old = readBytes(path, &reason);
        if (!old || !backups->storeBackup(path, *old, &reason))
            return {Outcome::NoBackup, reason};
    }
    QString reason;
    if (!writeFileAtomically(path, bytes, &reason))
        return {Outcome::NotWritten, reason};
    watch.wrote(path);
    return {};
}
