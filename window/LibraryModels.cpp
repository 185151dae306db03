// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibraryModels.h"

#include "base/LocalPath.h"
#include "base/PathText.h"
#include "base/TimeText.h"
#include "covers/Covers.h"
#include "window/CoverShown.h"

// Two read-only models over a shared LibraryCatalog: one lists its artists or albums, the other
// lists tracks, either given as indexes or found by a search. tracksAt() turns a row of the first
// into track indexes of the kind LibraryTracksModel::show() takes. Those indexes mean something
// only in the catalog they were made from, so each model holds that catalog and replaces it
// together with its rows inside one model reset. Album covers may arrive later: coverReady then
// refreshes just the row noted for that key.
LibraryNamesModel::LibraryNamesModel(Covers* covers, QObject* parent)
    : QAbstractListModel(parent), covers_(covers)
{
    if (covers_) {
        connect(covers_, &Covers::coverReady, this, [this](const QString& key) {
            // With artists shown the map is empty, so a cover that arrives late changes nothing.
            const auto row = rowOfCover_.constFind(key);
            if (row != rowOfCover_.constEnd() && *row < rowCount())
                emit dataChanged(index(*row), index(*row), {Qt::DecorationRole});
        });
    }
}

void LibraryNamesModel::show(std::shared_ptr<const LibraryCatalog> catalog, Kind kind)
{
    beginResetModel();
    catalog_ = std::move(catalog);
    kind_ = kind;
    rowOfCover_.clear();
    // Runs after catalog_ and kind_ are set, since rowCount() and firstTrackOf() read both.
    if (kind_ == Kind::Albums && covers_) {
        for (int row = 0; row < rowCount(); ++row)
            rowOfCover_.insert(firstTrackOf(row).key, row);
    }
    endResetModel();
}

// Rows follow albumOrder, not the order of albums: with albumOrder {2, 0, 1}, row 0 is albums[2].
// The row must be in range and the catalog set, as neither is checked here.
Track LibraryNamesModel::firstTrackOf(int row) const
{
    // What the covers need of it: where its file is, and whether its tag has a picture.
    const LibraryCatalog::Album& album =
        catalog_->albums[size_t(catalog_->albumOrder[size_t(row)])];
    Track track;
    // An album without tracks gives a default Track, with no key or path set.
    if (album.tracks.empty())
        return track;
    const CatalogTrack& first = catalog_->tracks[size_t(album.tracks.front())];
    track.key = first.key;
    track.span.path = first.path();
    track.tagPicture = first.tagPicture;
    return track;
}

int LibraryNamesModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the invisible root has rows, and before the first show() there are none.
    if (parent.isValid() || !catalog_)
        return 0;
    return int(kind_ == Kind::Artists ? catalog_->artists.size() : catalog_->albums.size());
}

QVariant LibraryNamesModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && role == Qt::DecorationRole && kind_ == Kind::Albums && covers_)
        return coverShown(covers_, firstTrackOf(index.row()), kCoverSide);
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    if (kind_ == Kind::Artists) {
        const LibraryCatalog::Artist& artist = catalog_->artists[size_t(index.row())];
        // A name from the tags wins; the compilation flag only decides which words stand in for an
        // empty one.
        return !artist.name.isEmpty() ? artist.name
               : artist.compilation   ? tr("Various artists")
                                      : tr("Unknown artist");
    }
    const LibraryCatalog::Album& album =
        catalog_->albums[size_t(catalog_->albumOrder[size_t(index.row())])];
    const QString name = album.name.isEmpty() ? tr("No album") : album.name;
    const QString artist = !album.artist.isEmpty() ? album.artist
                           : album.compilation     ? tr("Various artists")
                                                   : tr("Unknown artist");
    // A year of 1999 gives "Artist – Album (1999)"; zero or less leaves the brackets out.
    return album.year > 0 ? tr("%1 – %2 (%3)").arg(artist, name).arg(album.year)
                          : tr("%1 – %2").arg(artist, name);
}

// The result holds indexes into the catalog's tracks. An artist's row is its index in artists,
// while an album's row goes through albumOrder first. A row out of range, such as -1 for no
// selection, gives an empty list.
std::vector<int> LibraryNamesModel::tracksAt(int row) const
{
    if (!catalog_ || row < 0 || row >= rowCount())
        return {};
    if (kind_ == Kind::Artists)
        return catalog_->tracksOfArtist(row);
    return catalog_->albums[size_t(catalog_->albumOrder[size_t(row)])].tracks;
}

void LibraryTracksModel::show(std::shared_ptr<const LibraryCatalog> catalog,
                              std::vector<int> tracks)
{
    beginResetModel();
    catalog_ = std::move(catalog);
    tracks_ = std::move(tracks);
    // Without hits the Found column stays blank and startOf() answers 0 for each row.
    hits_.clear();
    typed_.clear();
    endResetModel();
}

void LibraryTracksModel::showFound(std::shared_ptr<const LibraryCatalog> catalog,
                                   const std::vector<LibrarySearchHit>& hits, const QString& typed)
{
    beginResetModel();
    catalog_ = std::move(catalog);
    tracks_.clear();
    hits_.clear();
    for (const LibrarySearchHit& hit : hits) {
        // A hit whose key the catalog lacks is skipped in both lists, so that hits_[row] still
        // belongs to tracks_[row]: of hits A, B and C with B missing, rows 0 and 1 are A and C.
        const auto place = catalog_->byKey.constFind(hit.key);
        if (place == catalog_->byKey.constEnd())
            continue;
        tracks_.push_back(*place);
        hits_.push_back(hit);
    }
    typed_ = typed;
    endResetModel();
}

int LibraryTracksModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(tracks_.size());
}

int LibraryTracksModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant LibraryTracksModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const CatalogTrack& track = catalog_->tracks[size_t(tracks_[size_t(index.row())])];
    if (role == Qt::DisplayRole) {
        switch (Column(index.column())) {
        case Title:
            return track.title;
        case Artist:
            return track.artist;
        case Album:
            return track.album;
        case Length:
            // A negative length leaves the cell blank, while zero is still formatted as a time.
            return track.lengthMs >= 0 ? formatMinSec(track.lengthMs) : QString();
        case Plays:
            return track.playCount > 0 ? QString::number(track.playCount) : QString();
        case Found:
            // The empty check comes first because a plain track list has rows but no hits to
            // index. Only a match in the lyrics has a line to show.
            if (hits_.empty() || hits_[size_t(index.row())].field != LibraryField::Lyrics)
                return {};
            return hits_[size_t(index.row())].line.text;
        case Columns:
            break;
        }
    }
    if (role == Qt::ToolTipRole)
        return readablePath(track.path());
    if (role == Qt::TextAlignmentRole && (index.column() == Length || index.column() == Plays))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant LibraryTracksModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (Column(section)) {
    case Title:
        return tr("Title");
    case Artist:
        return tr("Artist");
    case Album:
        return tr("Album");
    case Length:
        return tr("Length");
    case Plays:
        return tr("Plays");
    case Found:
        return tr("Lyrics");
    case Columns:
        break;
    }
    return {};
}

// Where to start playing a row, in milliseconds: the time of the lyrics line that matched, or 0
// for a plain list, another field or a row out of range. A line at 42000 gives 42000; one with a
// negative time gives 0.
qint64 LibraryTracksModel::startOf(int row) const
{
    if (row < 0 || size_t(row) >= hits_.size() || hits_[size_t(row)].field != LibraryField::Lyrics)
        return 0;
    return std::max<qint64>(0, hits_[size_t(row)].line.ms);
}
