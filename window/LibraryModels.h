// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/LibraryCatalog.h"
#include "library/LibraryStore.h"

#include <QAbstractListModel>
#include <QAbstractTableModel>

#include <memory>

class Covers;

// The library window's left list: the artists, or the albums (each with
// its cover, that of its first track), of a catalog.
class LibraryNamesModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum class Kind { Artists, Albums };
    static constexpr int kCoverSide = 40;
    // covers may be null: no covers show.
    explicit LibraryNamesModel(Covers* covers, QObject* parent = nullptr);

    void show(std::shared_ptr<const LibraryCatalog> catalog, Kind kind);
    Kind kind() const { return kind_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // The tracks of a row: an artist's albums in turn, or an album's.
    std::vector<int> tracksAt(int row) const;

private:
    Track firstTrackOf(int row) const;

    Covers* covers_;
    std::shared_ptr<const LibraryCatalog> catalog_;
    Kind kind_ = Kind::Artists;
    QHash<QString, int> rowOfCover_; // an album's first track's key -> its row
};

// The library window's tracks: those of an artist or album, a list, or the
// search's results with the lyric line each was found by.
class LibraryTracksModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Title, Artist, Album, Length, Plays, Found, Columns };
    using QAbstractTableModel::QAbstractTableModel;

    void show(std::shared_ptr<const LibraryCatalog> catalog, std::vector<int> tracks);
    // The hits of a search (those the catalog does not hold yet are left out).
    void showFound(std::shared_ptr<const LibraryCatalog> catalog,
                   const std::vector<LibrarySearchHit>& hits, const QString& typed);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const std::vector<int>& tracks() const { return tracks_; }
    // Where a row's track is to start: its lyric line's time, else 0.
    qint64 startOf(int row) const;
    QString typed() const { return typed_; }

private:
    std::shared_ptr<const LibraryCatalog> catalog_;
    std::vector<int> tracks_;
    std::vector<LibrarySearchHit> hits_; // beside tracks_ for a search, else empty
    QString typed_;
};
