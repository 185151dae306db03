// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Where an album's picture lies beside its tracks.

// A folder that holds one disc of an album: "CD1", "cd 2", "Disc 2",
// "Disk3 (Bonus)", "CD-1".
bool isDiscFolderName(const QString& name);

// The folders a track's cover is looked for in, in order: the track's own,
// and for a disc folder the album's folder above it.
QStringList coverFoldersOf(const QString& trackPath);

// The pictures of folder that may be its cover, in the order they are
// tried: cover, folder, front, album or albumart (any letter case) as .jpg,
// .jpeg, .png or .webp, in that order; else the only picture in the
// folder; empty when there is none. Only regular files: a
// pipe or a device by such a name is passed over, and so is a link that
// leads out of every folder of within (the music's folders; when empty,
// out of folder itself).
QStringList picturesBeside(const QString& folder, const QStringList& within);
