// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Track.h"

#include <QString>
#include <QStringList>

#include <vector>

// Whether a file is named as a playlist Orvel opens: M3U, M3U8, PLS, XSPF.
bool hasPlaylistFileName(const QString& path);
// The name patterns, for a file dialog and the messages.
QStringList playlistFileNamePatterns();

// One entry of a playlist, as its file writes it.
struct PlaylistEntry {
    QString location; // a path (relative to the playlist's folder, or not) or a URL
    QString title;    // what the playlist calls it; may be empty
    QString artist;
    qint64 lengthMs = -1; // -1: not stated
};

// The entries of each format's text. M3U: #EXTINF's length and "Artist -
// Title" before an entry; PLS: FileN, TitleN, LengthN; XSPF: each track's
// location, title, creator and duration.
std::vector<PlaylistEntry> parseM3u(const QString& text);
std::vector<PlaylistEntry> parsePls(const QString& text);
std::vector<PlaylistEntry> parseXspf(const QString& text);

// A playlist file read: its entries by the format its name (and, for a
// name that says nothing, its first line) gives. error says why it could not
// be read; the file is read whole, up to a limit far above any playlist.
struct PlaylistRead {
    QString path;
    std::vector<PlaylistEntry> entries;
    QString error;
};
PlaylistRead readPlaylist(const QString& path);

// The tracks the entries name: each a regular file (a folder, a pipe or a
// device named like a song is never opened), relative paths from the
// playlist's folder, file:// URLs decoded. What cannot be queued is in
// skipped, with its reason: missing, not a regular file, a stream URL.
struct PlaylistTracks {
    std::vector<Track> tracks;
    QStringList skipped;
};
PlaylistTracks tracksOfPlaylist(const PlaylistRead& read);
// What the user picked to add: sound files as they are (a cue sheet's image
// as its tracks), playlists as their tracks, folders as they open.
PlaylistTracks tracksOfPaths(const QStringList& paths);

// The tracks as an M3U8 playlist at path: UTF-8, an #EXTINF line with the
// length in seconds and "Artist - Title" before each path, relative where
// the file lies below the playlist's folder. A cue sheet's track is written
// as its image (once for the tracks of one image in a row).
QByteArray m3u8Text(const std::vector<Track>& tracks, const QString& playlistPath);
// Writes it in one step: the file is the old one or the new one, never half.
bool savePlaylist(const QString& path, const std::vector<Track>& tracks, QString* reason);
