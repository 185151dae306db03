// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackListWindow.h"

#include "base/PathText.h"
#include "base/TimeText.h"
#include "playback/Player.h"

#include <QCoreApplication>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>

namespace
{
enum Column { Number, Title, Artist, Length, Columns };
} // namespace

TrackListModel::TrackListModel(Player& player, QObject* parent)
    : QAbstractTableModel(parent), player_(player)
{
    connect(&details_, &TrackDetailsReader::found, this, &TrackListModel::takeDetails);
    connect(&player_, &Player::playlistReplaced, this, &TrackListModel::reload);
    reload();
}

void TrackListModel::reload()
{
    beginResetModel();
    tracks_.clear();
    trackRow_.clear();
    std::vector<Track> tracks = player_.tracksInOrder();
    tracks_.reserve(tracks.size());
    std::vector<QStringList> names;
    names.reserve(tracks.size());
    for (const Track& track : tracks) {
        // What the scan knows already: no file is read here.
        Row row{track.key, track.title, track.artist, track.album, fileNamePart(track.span.path),
                -1};
        trackRow_.insert(track.key, int(tracks_.size()));
        names.push_back(namesOf(row));
        tracks_.push_back(std::move(row));
    }
    search_.setTracks(names);
    shown_ = search_.matching(filter_);
    detailsRead_ = 0;
    endResetModel();
    // Read once the list has shown: opening it reads no file.
    QMetaObject::invokeMethod(
        this, [this, tracks = std::move(tracks)]() mutable { details_.start(std::move(tracks)); },
        Qt::QueuedConnection);
}

QStringList TrackListModel::namesOf(const Row& row) const
{
    return {row.title, row.artist, row.album, row.fileName};
}

void TrackListModel::takeDetails(const std::vector<TrackDetail>& details)
{
    for (const TrackDetail& detail : details) {
        const auto found = trackRow_.constFind(detail.key);
        if (found == trackRow_.constEnd())
            continue;
        Row& row = tracks_[size_t(*found)];
        if (!detail.artist.isEmpty())
            row.artist = detail.artist;
        if (!detail.album.isEmpty())
            row.album = detail.album;
        row.lengthMs = detail.lengthMs;
        search_.setTrack(*found, namesOf(row));
        ++detailsRead_;
    }
    if (!shown_.empty())
        emit dataChanged(index(0, Artist), index(int(shown_.size()) - 1, Length));
    // An artist read now may match what is typed.
    if (!filter_.isEmpty())
        setFilter(filter_);
}

int TrackListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shown_.size());
}

int TrackListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Columns;
}

QVariant TrackListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(shown_.size()))
        return {};
    const int place = shown_[size_t(index.row())];
    const Row& row = tracks_[size_t(place)];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case Number:
            return QString::number(place + 1);
        case Title:
            return row.key == playing_ ? QStringLiteral("▶ ") + row.title : row.title;
        case Artist:
            return row.artist;
        case Length:
            return row.lengthMs >= 0 ? formatMinSec(row.lengthMs) : QString();
        }
    }
    if (role == Qt::FontRole && row.key == playing_) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role == Qt::TextAlignmentRole && (index.column() == Number || index.column() == Length))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TrackListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Number:
        return tr("No.");
    case Title:
        return tr("Title");
    case Artist:
        return tr("Artist");
    case Length:
        return tr("Length");
    }
    return {};
}

void TrackListModel::setFilter(const QString& typed)
{
    std::vector<int> shown = search_.matching(typed);
    filter_ = typed;
    if (shown == shown_)
        return;
    beginResetModel();
    shown_ = std::move(shown);
    endResetModel();
}

QString TrackListModel::keyAt(int row) const
{
    return row >= 0 && row < int(shown_.size()) ? tracks_[size_t(shown_[size_t(row)])].key
                                                : QString();
}

int TrackListModel::rowOf(const QString& key) const
{
    const auto found = trackRow_.constFind(key);
    if (found == trackRow_.constEnd())
        return -1;
    const auto at = std::lower_bound(shown_.begin(), shown_.end(), *found);
    return at != shown_.end() && *at == *found ? int(at - shown_.begin()) : -1;
}

void TrackListModel::setPlaying(const QString& key)
{
    if (key == playing_)
        return;
    const QString before = std::exchange(playing_, key);
    for (const QString& changed : {before, key}) {
        if (const int row = rowOf(changed); row >= 0)
            emit dataChanged(index(row, 0), index(row, Columns - 1));
    }
}

TrackListWindow::TrackListWindow(Player& player, QWidget* parent)
    : QWidget(parent, Qt::Window), player_(player), model_(new TrackListModel(player, this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Tracks"));
    filter_ = new QLineEdit(this);
    filter_->setPlaceholderText(tr("Type to find a track by title, artist, album or file name"));
    filter_->setClearButtonEnabled(true);
    list_ = new QTreeView(this);
    list_->setModel(model_);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true); // laid out in constant time, however long the list
    list_->setAllColumnsShowFocus(true);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(Title, QHeaderView::Stretch);
    list_->header()->resizeSection(Number, 48);
    list_->header()->resizeSection(Artist, 140);
    list_->header()->resizeSection(Length, 56);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filter_);
    layout->addWidget(list_, 1);
    resize(480, 520);
    filter_->installEventFilter(this);
    list_->installEventFilter(this);
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& typed) {
        model_->setFilter(typed);
        follow();
    });
    connect(list_, &QTreeView::activated, this, &TrackListWindow::playCurrent);
    // The cursor follows next, previous and the end of a track.
    connect(&player_, &Player::trackChanged, this, &TrackListWindow::follow);
    connect(&player_, &Player::rowChanged, this, &TrackListWindow::follow);
    connect(&player_, &Player::stateChanged, this, &TrackListWindow::follow);
    connect(model_, &QAbstractItemModel::modelReset, this, &TrackListWindow::follow);
    follow();
    filter_->setFocus();
}

void TrackListWindow::follow()
{
    const bool playing = player_.state() != PlayState::Stopped;
    model_->setPlaying(playing ? player_.currentKey() : QString());
    const QString key = playing ? player_.currentKey() : player_.trackToPlayKey();
    const int row = model_->rowOf(key);
    if (row < 0) {
        if (model_->rowCount() > 0 && !list_->currentIndex().isValid())
            list_->setCurrentIndex(model_->index(0, Title));
        return;
    }
    list_->setCurrentIndex(model_->index(row, Title));
    list_->scrollTo(model_->index(row, Title), QAbstractItemView::PositionAtCenter);
}

void TrackListWindow::closeEvent(QCloseEvent* event)
{
    emit closing();
    QWidget::closeEvent(event);
}

void TrackListWindow::playCurrent()
{
    const QString key = model_->keyAt(list_->currentIndex().row());
    if (!key.isEmpty())
        player_.playTrack(key);
}

bool TrackListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        playCurrent();
        return true;
    case Qt::Key_Escape:
        if (!filter_->text().isEmpty())
            filter_->clear();
        else
            close();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (watched == filter_) {
            // The field keeps the typing; the list takes the moves.
            QCoreApplication::sendEvent(list_, event);
            return true;
        }
        break;
    default:
        // Typing in the list goes to the filter.
        if (watched == list_ && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            filter_->setFocus();
            QCoreApplication::sendEvent(filter_, event);
            return true;
        }
        break;
    }
    return QWidget::eventFilter(watched, event);
}
