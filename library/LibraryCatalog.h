// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Track.h"

#include <QHash>
#include <QString>

#include <vector>

// A track as the library window lists it: its names and numbers and the
// user's data, not its whole record (which the database gives when the
// track goes into the queue), so that a large library costs little held.
struct CatalogTrack {
    QString key;   // the track's key: its file, and its place in a cue sheet
    QString title; // the tag's, else the file name's
    QString artist;
    QString albumArtist;
    QString album;
    int disc = 0;
    int number = 0;
    int year = 0;
    qint64 lengthMs = -1;
    int playCount = 0;
    qint64 lastPlayedMs = 0;
    qint64 addedMs = 0;
    TagPicture tagPicture = TagPicture::Unknown;

    QString path() const { return trackKeyParts(key).path; }
};

// What the library holds, as the library window browses it: each track,
// grouped into albums (by album artist and album, the discs of an
// album merged; an album without an album artist whose tracks have several
// artists is a compilation) and artists (by album artist; compilations under
// one entry). Built off the window's thread after each pass, and read only.
struct LibraryCatalog {
    struct Album {
        QString artist; // the album artist, else the one artist, else empty
        QString name;   // empty: the tracks have no album in their tags
        int year = 0;
        bool compilation = false; // no album artist, and its tracks' artists differ
        std::vector<int> tracks;  // into tracks, in disc and track order
    };
    struct Artist {
        QString name; // empty: the compilations, or the tracks with no artist
        bool compilation = false;
        std::vector<int> albums; // into albums, in year order
    };

    std::vector<CatalogTrack> tracks;
    std::vector<Album> albums;
    std::vector<Artist> artists; // by name, letter case ignored
    std::vector<int> albumOrder; // into albums: artist by artist, each's in year order
    QHash<QString, int> byKey;   // a track's key to its place in tracks

    // The tracks of the lists, newest or most first, at most limit.
    std::vector<int> recentlyAdded(int limit) const;
    std::vector<int> mostPlayed(int limit) const;
    std::vector<int> recentlyPlayed(int limit) const;
    // An artist's tracks, album after album; an album's.
    std::vector<int> tracksOfArtist(int artist) const;
};

LibraryCatalog catalogOf(std::vector<CatalogTrack> tracks);
