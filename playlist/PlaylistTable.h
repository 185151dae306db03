#pragma once

#include "playlist/SortedTable.h"

// The playlist table: one row per MP3 file, in title order.
namespace PlaylistField
{
// The title: the file name without folder and extension; the sorted field.
inline const QString Title = QStringLiteral("FileName");
// The full path of the file.
inline const QString Path = QStringLiteral("FileName2");
} // namespace PlaylistField

inline SortedTable makePlaylistTable()
{
    return SortedTable({PlaylistField::Title, PlaylistField::Path}, PlaylistField::Title);
}
