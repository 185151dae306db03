// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibraryCatalog.h"

#include "base/PathText.h"

#include <QCollator>
#include <QRegularExpression>

#include <algorithm>
#include <map>

namespace
{
// The folder an album is in: a disc's folder (CD1, Disc 2) is its album's.
QString albumFolderOf(const QString& path)
{
    // The number must end the name: "CD1", "disc 2" and "Disk_03" match, "Discovery" and "CD1
    // bonus" do not.
    static const QRegularExpression disc(QStringLiteral("^(cd|disc|disk|光碟|диск)[ ._-]*\\d+$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString folder = folderPart(path); // with its slash
    // Without the slash, the folder's last part can be taken as a name: for /m/Album/CD1/a.flac
    // that is CD1, so CD1 and CD2 both lead to the folder of Album.
    folder.chop(1);
    if (disc.match(fileNamePart(folder)).hasMatch())
        return folderPart(folder);
    return folder;
}

// Gives places in tracks, highest field first; playedOnly leaves out the tracks whose field is 0.
// Tracks with equal times come in no fixed order.
std::vector<int> newestFirst(const std::vector<CatalogTrack>& tracks, int limit,
                             qint64 CatalogTrack::*field, bool playedOnly)
{
    std::vector<int> order;
    for (int i = 0; i < int(tracks.size()); ++i) {
        if (!playedOnly || tracks[size_t(i)].*field > 0)
            order.push_back(i);
    }
    const auto newer = [&](int a, int b) {
        return tracks[size_t(a)].*field > tracks[size_t(b)].*field;
    };
    // A negative limit counts as 0, and one above the count keeps all: 3 tracks with a limit of 50
    // give 3. Only these first places are sorted.
    const size_t kept = std::min(order.size(), size_t(std::max(limit, 0)));
    std::partial_sort(order.begin(), order.begin() + qsizetype(kept), order.end(), newer);
    order.resize(kept);
    return order;
}
} // namespace

// Groups tracks into albums, then albums into artists, linking them by place in their vectors.
// Tracks and albums therefore never move once they are in; only the lists of places are sorted.
// Artists can be reordered at the end because nothing holds an artist's place.
LibraryCatalog catalogOf(std::vector<CatalogTrack> tracks)
{
    LibraryCatalog catalog;
    catalog.tracks = std::move(tracks);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Digits compare as numbers: "Part 2" comes before "Part 10".
    collator.setNumericMode(true);

    // Albums: by album artist and album; without an album artist, by album
    // and the album's folder, and a compilation when its artists differ.
    std::map<std::tuple<QString, QString, QString>, int> albumOf;
    for (int i = 0; i < int(catalog.tracks.size()); ++i) {
        const CatalogTrack& track = catalog.tracks[size_t(i)];
        catalog.byKey.insert(track.key, i);
        const bool byArtist = !track.albumArtist.isEmpty();
        // Case folding makes "ABBA" and "Abba" one album, shown in the spelling of its first
        // track. The folder keeps two albums of the same name apart when no album artist tells
        // them apart.
        const auto key =
            std::make_tuple(track.albumArtist.toCaseFolded(), track.album.toCaseFolded(),
                            byArtist ? QString() : albumFolderOf(track.path()));
        // The size before the push is the place the new album will get: with 4 albums held, a new
        // key maps to 4. A known key keeps its place.
        auto [place, added] = albumOf.try_emplace(key, int(catalog.albums.size()));
        if (added) {
            LibraryCatalog::Album album;
            album.artist = byArtist ? track.albumArtist : track.artist;
            album.name = track.album;
            catalog.albums.push_back(std::move(album));
        }
        // Taken after the push_back, which may move the albums and leave an earlier reference
        // dangling.
        LibraryCatalog::Album& album = catalog.albums[size_t(place->second)];
        // With artists A, A, B the third track makes the album a compilation. From then on the
        // test is skipped, as the cleared artist is no longer one to compare with.
        if (!byArtist && !album.compilation &&
            album.artist.compare(track.artist, Qt::CaseInsensitive) != 0) {
            album.artist.clear(); // several artists: a compilation
            album.compilation = true;
        }
        // The latest year of its tracks, so a track without a year (0) does not lower it.
        album.year = std::max(album.year, track.year);
        album.tracks.push_back(i);
    }
    for (LibraryCatalog::Album& album : catalog.albums) {
        std::sort(album.tracks.begin(), album.tracks.end(), [&](int a, int b) {
            const CatalogTrack& one = catalog.tracks[size_t(a)];
            const CatalogTrack& other = catalog.tracks[size_t(b)];
            if (one.disc != other.disc)
                return one.disc < other.disc;
            if (one.number != other.number)
                return one.number < other.number;
            // Tracks with the same disc and number, such as untagged ones at 0, fall back to their
            // keys, that is, to file order.
            return collator.compare(one.key, other.key) < 0;
        });
    }

    // Artists, each album once, in year order (then by name); the
    // compilations under one entry, the tracks with no artist under another.
    std::map<std::pair<bool, QString>, int> artistOf;
    for (int i = 0; i < int(catalog.albums.size()); ++i) {
        const LibraryCatalog::Album& album = catalog.albums[size_t(i)];
        // The flag is part of the key because compilations and albums with no artist both have an
        // empty name and would otherwise share one entry.
        auto [place, added] = artistOf.try_emplace({album.compilation, album.artist.toCaseFolded()},
                                                   int(catalog.artists.size()));
        if (added)
            catalog.artists.push_back({album.artist, album.compilation, {}});
        catalog.artists[size_t(place->second)].albums.push_back(i);
    }
    for (LibraryCatalog::Artist& artist : catalog.artists) {
        std::sort(artist.albums.begin(), artist.albums.end(), [&](int a, int b) {
            const LibraryCatalog::Album& one = catalog.albums[size_t(a)];
            const LibraryCatalog::Album& other = catalog.albums[size_t(b)];
            if (one.year != other.year)
                return one.year < other.year;
            return collator.compare(one.name, other.name) < 0;
        });
    }
    // By name; the entries without a name last, the compilations after
    // the tracks with no artist.
    std::vector<int> order(catalog.artists.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    // Example: "Abba", "Zappa", the entry with no artist, the compilations. Two equal entries must
    // give false both ways, as std::sort requires.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const LibraryCatalog::Artist& one = catalog.artists[size_t(a)];
        const LibraryCatalog::Artist& other = catalog.artists[size_t(b)];
        if (one.name.isEmpty() != other.name.isEmpty())
            return other.name.isEmpty();
        if (one.name.isEmpty())
            return !one.compilation && other.compilation;
        return collator.compare(one.name, other.name) < 0;
    });
    std::vector<LibraryCatalog::Artist> sorted;
    sorted.reserve(order.size());
    // Each place occurs once in order, so no artist is moved from twice.
    for (int i : order)
        sorted.push_back(std::move(catalog.artists[size_t(i)]));
    catalog.artists = std::move(sorted);
    // Each album is under exactly one artist, so the count of albums is the exact size.
    catalog.albumOrder.reserve(catalog.albums.size());
    for (const LibraryCatalog::Artist& artist : catalog.artists)
        catalog.albumOrder.insert(catalog.albumOrder.end(), artist.albums.begin(),
                                  artist.albums.end());
    return catalog;
}

std::vector<int> LibraryCatalog::recentlyAdded(int limit) const
{
    return newestFirst(tracks, limit, &CatalogTrack::addedMs, false);
}

std::vector<int> LibraryCatalog::recentlyPlayed(int limit) const
{
    // A track never played has 0 here and is left out, so the list can be shorter than limit.
    return newestFirst(tracks, limit, &CatalogTrack::lastPlayedMs, true);
}

std::vector<int> LibraryCatalog::mostPlayed(int limit) const
{
    std::vector<int> order;
    for (int i = 0; i < int(tracks.size()); ++i) {
        if (tracks[size_t(i)].playCount > 0)
            order.push_back(i);
    }
    // Of two tracks played 5 times, the one heard last comes first; if that ties too, the stable
    // sort keeps their order in tracks.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const CatalogTrack& one = tracks[size_t(a)];
        const CatalogTrack& other = tracks[size_t(b)];
        if (one.playCount != other.playCount)
            return one.playCount > other.playCount;
        return one.lastPlayedMs > other.lastPlayedMs;
    });
    if (int(order.size()) > limit)
        order.resize(size_t(std::max(limit, 0)));
    return order;
}

// Follows the orders catalogOf has set: albums by year, each one's tracks by disc and number. An
// artist out of range gives an empty list.
std::vector<int> LibraryCatalog::tracksOfArtist(int artist) const
{
    std::vector<int> all;
    if (artist < 0 || artist >= int(artists.size()))
        return all;
    for (int album : artists[size_t(artist)].albums) {
        const std::vector<int>& its = albums[size_t(album)].tracks;
        all.insert(all.end(), its.begin(), its.end());
    }
    return all;
}
