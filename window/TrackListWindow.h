// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/TrackDetails.h"
#include "playlist/TrackFilter.h"

#include <QAbstractTableModel>
#include <QWidget>

class Player;
class QLineEdit;
class QTreeView;

// The playlist as a table: number, title, artist and length; the track
// that plays marked. Artists and lengths come in the background after it
// shows. Filtered by what the user types.
class TrackListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TrackListModel(Player& player, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Shows only the tracks that match typed.
    void setFilter(const QString& typed);
    QString filter() const { return filter_; }
    // The track key of a shown row; the shown row of a key (-1: not shown).
    QString keyAt(int row) const;
    int rowOf(const QString& key) const;
    // The playing track's mark moves.
    void setPlaying(const QString& key);
    // Details have been read for every track (for tests and the bench).
    bool detailsComplete() const { return detailsRead_ == int(tracks_.size()); }

private:
    struct Row {
        QString key;
        QString title;
        QString artist;
        QString album;
        QString fileName;
        qint64 lengthMs = -1;
    };
    void reload();
    void takeDetails(const std::vector<TrackDetail>& details);
    QStringList namesOf(const Row& row) const;

    Player& player_;
    std::vector<Row> tracks_;
    QHash<QString, int> trackRow_; // key to place in tracks_
    std::vector<int> shown_;       // places in tracks_ of the rows shown
    TrackFilter search_;
    QString filter_;
    QString playing_;
    TrackDetailsReader details_;
    int detailsRead_ = 0;
};

// The track list's window: a filter field over the list. Typing filters it
// (a match on title, artist, album or file name, ignoring case and
// accents); Enter or a double click plays the track; Escape clears the
// filter, then closes the window.
class TrackListWindow : public QWidget
{
    Q_OBJECT
public:
    explicit TrackListWindow(Player& player, QWidget* parent = nullptr);

    QLineEdit* filterField() const { return filter_; }
    QTreeView* list() const { return list_; }
    TrackListModel& model() { return *model_; }

signals:
    // Closed by the user or the window: its place and size are kept.
    void closing();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void playCurrent();
    void follow();

    Player& player_;
    TrackListModel* model_;
    QLineEdit* filter_;
    QTreeView* list_;
};
