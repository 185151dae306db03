// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LyricsParser.h"
#include "base/Track.h"
#include "tags/FileTags.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The lyrics file of a track: its base name with ".ttml" when that file
// exists (in any letter case, the exact one first), else with ".lrc", else
// with ".txt" (the result may not exist either).
QString lyricsFileFor(const QString& trackPath);

// The same for every track of one folder, which is listed once: a scan of
// a folder of many tracks does not list it again for each.
class FolderLyricsFiles
{
public:
    explicit FolderLyricsFiles(const QString& folder);
    // lyricsFileFor(trackPath), for a track in this folder.
    QString fileFor(const QString& trackPath) const;

private:
    QString folder_;                           // with its slash
    QSet<QString> names_;                      // its .lrc and .txt files, any case
    QHash<QString, QStringList> byFoldedName_; // the same by case-folded name, listing order
};

// A track's lyrics file: for a whole file as lyricsFileFor finds it; for a
// cue sheet's track the first of its own names that exists beside the image
// (empty when none does).
QString lyricsFileForTrack(const Track& track);

// The text of a lyrics file, in whatever encoding it was written; none with
// the reason in *error when it cannot be read or is over 16 MB.
std::optional<QString> readLyricsText(const QString& path, QString* error);

// The rows of a lyrics file; none when it does not exist. A file that exists
// but cannot be read, or is over 16 MB, gives none and the reason in *error.
// *offset (when given) receives its [offset:] header's value.
std::vector<LyricRow> readLyricsFile(const QString& path, QString* error, qint64* offset = nullptr);

// A track's lyrics: from its lyrics file when one exists, else from the
// track's own tag. hasSource tells whether either held any (a file that
// exists counts, even when unreadable: *error then says why).
// A cue sheet's track has no tag of its own: the image's is the album's.
// tags: the track's file's, read already.
std::vector<LyricRow> readTrackLyrics(const Track& track, const FileTags& tags, bool* hasSource,
                                      QString* error);
// The same with the track's lyrics file found already (lyricsFileForTrack's).
std::vector<LyricRow> readTrackLyrics(const Track& track, const QString& lyricsFile,
                                      const FileTags& tags, bool* hasSource, QString* error);
