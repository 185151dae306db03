// SPDX-License-Identifier: GPL-3.0-or-later
#include "BesideTrackSave.h"

#include "BesideTrackFile.h"
#include "LyricsCache.h"
#include "LyricsFileWatch.h"
#include "base/AtomicFile.h"
#include "base/LocalPath.h"
#include "base/PathText.h"

#include <QFile>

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
        QFile old;
        QString reason;
        if (!openForReading(old, path, &reason))
            return {Outcome::NoBackup, reason};
        if (!backups->storeBackup(path, old.readAll(), &reason))
            return {Outcome::NoBackup, reason};
    }
    QString reason;
    if (!writeFileAtomically(path, bytes, &reason))
        return {Outcome::NotWritten, reason};
    watch.wrote(path);
    return {};
}
