// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Track.h"

#include <QStringList>

#include <functional>
#include <optional>

#include <vector>

// The paths of the sound files in folder (regular files named as MP3, FLAC,
// Ogg or Opus files, hidden ones included; no folders, pipes or devices), in
// the order the system lists them. A folder text that ends in
// "/" gives no doubled separator.
QStringList audioFilesIn(const QString& folder);

// A folder's tracks: each sound file as one track, except an album image a
// cue sheet beside it names, which becomes the sheet's tracks (in the
// sheet's order, one after another). A sheet whose image is not there, or
// that cannot be read, is passed over and the files stay as they are.
struct FolderTracks {
    std::vector<Track> tracks;
    // What each track sorts by: its title, or for a sheet's track the
    // image's own title (so a sheet's tracks sort where the image would).
    QStringList sortKeys;
};
// embedded: the cue sheet an image carries inside, when it carries one; the
// scan asks it of each sound file that no sheet beside it names.
using EmbeddedSheetReader = std::function<std::optional<EmbeddedCueSheet>(const QString& path)>;
FolderTracks tracksIn(const QString& folder, const EmbeddedSheetReader& embedded = {});
