// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playlist/SortedTable.h"

// The playlist table: one row per track, in title order.
namespace PlaylistField
{
// The title: the file name without folder and extension, or a cue sheet
// track's own title.
inline const QString Title = QStringLiteral("FileName");
// The track's key (see Track::key): for a whole file, its full path.
inline const QString Path = QStringLiteral("FileName2");
// What the rows sort by: the title, or for a cue sheet's tracks the image's
// title, so that they stay together in the sheet's order where it sorts.
inline const QString Order = QStringLiteral("SortKey");
} // namespace PlaylistField

inline SortedTable makePlaylistTable()
{
    return SortedTable({PlaylistField::Title, PlaylistField::Path, PlaylistField::Order},
                       PlaylistField::Order);
}
