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

// How many levels of folders below the chosen one are looked into for its
// sound files: enough for Artist/Album/CD1 chosen at the artist.
constexpr int kSubfolderDepth = 3;

// What a folder opens as: its sound files' tracks in title order. A folder
// with no sound file of its own opens as its subfolders' tracks (an
// album's CD1, CD2, ...), the subfolders in the natural order of their names
// (CD2 before CD10), each by the same rule, to kSubfolderDepth levels below.
// Hidden folders are passed over; a folder reached twice (through a link) is
// taken once.
struct FolderQueue {
    std::vector<Track> tracks;
    int folders = 0; // how many folders gave tracks
};
FolderQueue queueOfFolder(const QString& folder, const EmbeddedSheetReader& embedded = {});

// The same walk, counting sound files without reading any (for the
// chooser), over folderLimit folders at most (-1: all of them): a folder
// such as "/" is not walked whole while the user moves through the tree.
struct SoundFileCount {
    int files = 0;
    int folders = 0;   // how many folders hold them
    bool whole = true; // false: the limit ended the walk
};
SoundFileCount countSoundFiles(const QString& folder, int folderLimit = -1);

// Folder names in natural order: the digits in a name count as a number
// ("CD 2" before "CD 10"), the rest in title order.
void sortNaturally(QStringList& names);
