// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playlist/TrackFilter.h"
#include "queue/PlayQueue.h"

#include <QAbstractTableModel>
#include <QTimer>
#include <QWidget>

class Covers;
class Player;
class QLineEdit;
class QTreeView;

// The play queue as a table, in the order it plays: number, title (the
// tag's, else the file name's), artist, file name and length; the track
// that plays marked, each with its album's cover. Names and lengths come in
// as their tags are read.
// Filtered by what the user types; rows dragged within it move in the queue.
class TrackListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // covers may be null: no covers show.
    explicit TrackListModel(Player& player, Covers* covers = nullptr, QObject* parent = nullptr);
    static constexpr int kCoverSide = 20;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // Shows only the tracks that match typed.
    void setFilter(const QString& typed);
    QString filter() const { return filter_; }
    // The place in the queue of a shown row (-1: none), and the shown row
    // of a track (-1: not shown).
    int placeAt(int row) const;
    int rowOf(TrackId id) const;
    // The playing track's mark moves.
    void setPlaying(TrackId id);

private:
    void reload();
    void takeRead(const std::vector<TrackId>& ids);
    QStringList namesOf(const Track& track) const;

    Player& player_;
    Covers* covers_;
    std::vector<int> shown_; // places in the queue of the rows shown
    TrackFilter search_;     // one entry a place
    QString filter_;
    TrackId playing_ = kNoTrackId;
    QTimer refilter_;
};

// The track list's window: a filter field over the queue. Typing filters it
// (a match on title, artist, album or file name, ignoring case and
// accents); Enter or a double click plays the track, Shift+Enter plays it
// next, Delete takes it out of the queue; Escape clears the filter, then
// closes the window. Its menu holds the same and clearing the queue.
class TrackListWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TrackListWindow(Player& player, Covers* covers = nullptr, QWidget* parent = nullptr);

    QLineEdit* filterField() const { return filter_; }
    QTreeView* list() const { return list_; }
    TrackListModel& model() { return *model_; }
    // The places of the rows chosen in the list, in order.
    std::vector<int> chosenPlaces() const;
    void playChosenNext();
    void removeChosen();

signals:
    // Closed by the user or the window: its place and size are kept.
    void closing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void playCurrent();
    void follow();
    void showMenu(const QPoint& at);

    Player& player_;
    TrackListModel* model_;
    QLineEdit* filter_;
    QTreeView* list_;
};
