// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackListWindow.h"

#include "CoverShown.h"
#include "SearchFieldKeys.h"

#include "base/LocalPath.h"
#include "base/PathText.h"
#include "base/TimeText.h"
#include "covers/Covers.h"
#include "playback/Player.h"

#include <QCoreApplication>
#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// Shows the play queue as a filtered table and turns keys, menu entries and drags into calls on
// the player. The model holds only queue places, one for each shown row, in the ascending order
// that rowOf needs; tracks are looked up in the player's queue when the view asks. Edits go to the
// player and come back through queueChanged, which rebuilds names, matches and rows together. Tags
// read later renew single names in place. The window hands typed text to the model and, on player
// signals and model resets, moves the current row to the playing track.
enum Column { Number, Title, Artist, FileName, Length, Columns };
// The drag's own type: dropMimeData refuses data without it, so text or files dragged in from
// elsewhere are not read as places.
const QString kPlacesType = QStringLiteral("application/x-orvel-queue-places");
} // namespace

TrackListModel::TrackListModel(Player& player, Covers* covers, QObject* parent)
    : QAbstractTableModel(parent), player_(player), covers_(covers)
{
    if (covers_) {
        // A cover is announced by key, so the key is turned into a track and then a row; for a
        // track the filter hides, rowOf gives -1 and nothing is repainted.
        connect(covers_, &Covers::coverReady, this, [this](const QString& key) {
            if (const int row = rowOf(player_.queue().idOfKey(key)); row >= 0)
                emit dataChanged(index(row, Title), index(row, Title), {Qt::DecorationRole});
        });
    }
    // takeRead starts it only while it is idle, so a steady stream of batches refilters about
    // every 300 ms instead of putting it off until the last batch.
    refilter_.setSingleShot(true);
    refilter_.setInterval(300);
    // The same text again, but matched against the names as they are now; setFilter compares the
    // results, not the texts, so this is not skipped as unchanged.
    connect(&refilter_, &QTimer::timeout, this, [this] { setFilter(filter_); });
    connect(&player_, &Player::queueChanged, this, &TrackListModel::reload);
    connect(&player_, &Player::tracksRead, this, &TrackListModel::takeRead);
    reload();
}

// What typed text is matched against. The album is among the names though no column shows it, so a
// row can match by a word that is not visible in it.
QStringList TrackListModel::namesOf(const Track& track) const
{
    return {track.listTitle(), track.artist, track.album, fileNamePart(track.span.path)};
}

// Entry n of the names is queue place n, so the numbers that matching() returns index the queue
// directly. Names and rows are replaced within one reset, and the typed filter outlives the change
// of queue.
void TrackListModel::reload()
{
    beginResetModel();
    const PlayQueue& queue = player_.queue();
    std::vector<QStringList> names;
    names.reserve(size_t(queue.size()));
    for (int place = 0; place < queue.size(); ++place)
        names.push_back(namesOf(queue.trackAt(place)));
    search_.setTracks(names);
    shown_ = search_.matching(filter_);
    endResetModel();
}

// Ids that are no longer in the queue, or whose place lies beyond the names held since the last
// reload, are passed over. A track the filter hides still gets its new names, or the later
// refilter could not bring it in.
void TrackListModel::takeRead(const std::vector<TrackId>& ids)
{
    const PlayQueue& queue = player_.queue();
    std::vector<int> rows;
    for (const TrackId id : ids) {
        if (const int place = queue.placeOf(id); place >= 0 && place < search_.size()) {
            search_.setTrack(place, namesOf(queue.track(id)));
            if (const int row = rowOf(id); row >= 0)
                rows.push_back(row);
        }
    }
    // Only the rows that changed, a run of neighbours at a time: the view
    // measures what it repaints, and a whole 50,000 rows at every batch
    // would cost it seconds while the tags come in.
    std::sort(rows.begin(), rows.end());
    // Rows 3, 4, 5 and 9 give two signals, one for 3 to 5 and one for 9. The test is <= and not
    // ==, so a row listed twice joins its run instead of starting a new one.
    for (size_t first = 0; first < rows.size();) {
        size_t last = first;
        while (last + 1 < rows.size() && rows[last + 1] <= rows[last] + 1)
            ++last;
        emit dataChanged(index(rows[first], Title), index(rows[last], Length));
        first = last + 1;
    }
    // A name read now may match what is typed: looked at again in a moment,
    // once for many batches.
    if (!filter_.isEmpty() && !refilter_.isActive())
        refilter_.start();
}

int TrackListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell of the table, and cells have no children; without this a tree view
    // would find the whole list again beneath each row.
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
    // Row and place differ as soon as the filter hides an earlier track, so the row must go
    // through shown_ before the queue is asked.
    const int place = shown_[size_t(index.row())];
    const PlayQueue& queue = player_.queue();
    const TrackId id = queue.idAt(place);
    const Track& track = queue.track(id);
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case Number:
            // The place in the whole queue, counted from 1: with places 4 and 9 shown, the rows
            // read 5 and 10, not 1 and 2.
            return QString::number(place + 1);
        case Title:
            return id == playing_ ? QStringLiteral("▶ ") + track.listTitle() : track.listTitle();
        case Artist:
            return track.artist;
        case FileName:
            return fileNamePart(track.span.path);
        case Length:
            // A negative length leaves the cell empty, while 0 is still written as a time.
            return track.lengthMs >= 0 ? formatMinSec(track.lengthMs) : QString();
        }
    }
    if (role == Qt::DecorationRole && index.column() == Title && covers_)
        return coverShown(covers_, track, kCoverSide);
    if (role == Qt::ToolTipRole)
        return readablePath(track.span.path);
    if (role == Qt::FontRole && id == playing_) {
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
    case FileName:
        return tr("File");
    case Length:
        return tr("Length");
    }
    return {};
}

Qt::ItemFlags TrackListModel::flags(const QModelIndex& index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Rows are dropped between rows, never onto one.
    return index.isValid() ? flags | Qt::ItemIsDragEnabled : flags | Qt::ItemIsDropEnabled;
}

QStringList TrackListModel::mimeTypes() const
{
    return {kPlacesType};
}

// Writes queue places rather than row numbers, so the drag means the same tracks whatever is
// filtered out: rows 0 and 1 showing places 4 and 9 travel as "4 9".
QMimeData* TrackListModel::mimeData(const QModelIndexList& indexes) const
{
    QStringList places;
    for (const QModelIndex& index : indexes) {
        // The view hands over an index for each column of a selected row; taking column 0 alone
        // writes each place once.
        if (index.column() == 0 && index.row() < int(shown_.size()))
            places << QString::number(shown_[size_t(index.row())]);
    }
    auto* data = new QMimeData;
    data->setData(kPlacesType, places.join(u' ').toLatin1());
    return data;
}

bool TrackListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                  const QModelIndex& parent)
{
    if (action != Qt::MoveAction || !data->hasFormat(kPlacesType))
        return false;
    std::vector<int> places;
    for (const QByteArray& place : data->data(kPlacesType).split(' ')) {
        bool ok = false;
        const int value = place.toInt(&ok);
        // Pieces that are not numbers are left out, among them the single empty piece that
        // splitting empty data gives.
        if (ok)
            places.push_back(value);
    }
    // Qt passes row -1 when the drop is not in a gap between rows: with a valid parent that row
    // becomes the target, otherwise the drop goes to the end.
    if (row < 0)
        row = parent.isValid() ? parent.row() : int(shown_.size());
    // The target is a place too. With places 4 and 9 shown, a drop before the second row gives 9;
    // a drop after it gives the queue's size, so the tracks go behind the hidden ones as well.
    const int to = row < int(shown_.size()) ? shown_[size_t(row)] : player_.queue().size();
    // Moved once the drop is over: the view does not take the rows out
    // itself (the drop is not accepted as its move), and the queue's
    // change remakes the list.
    QMetaObject::invokeMethod(
        this, [this, places = std::move(places), to] { player_.moveInQueue(places, to); },
        Qt::QueuedConnection);
    return false;
}

void TrackListModel::setFilter(const QString& typed)
{
    // Matched before anything is reset: when the same rows come out, the view keeps its selection
    // and scroll position.
    std::vector<int> shown = search_.matching(typed);
    filter_ = typed;
    if (shown == shown_)
        return;
    beginResetModel();
    shown_ = std::move(shown);
    endResetModel();
}

int TrackListModel::placeAt(int row) const
{
    // An invalid index has row -1, so callers may pass its row unchecked and get -1 back.
    return row >= 0 && row < int(shown_.size()) ? shown_[size_t(row)] : -1;
}

int TrackListModel::rowOf(TrackId id) const
{
    const int place = player_.queue().placeOf(id);
    if (place < 0)
        return -1;
    // A binary search, right only while shown_ is ascending. With 2, 5, 9 shown, place 5 gives row
    // 1; place 6 stops at 9, which is not equal, and gives -1.
    const auto at = std::lower_bound(shown_.begin(), shown_.end(), place);
    return at != shown_.end() && *at == place ? int(at - shown_.begin()) : -1;
}

void TrackListModel::setPlaying(TrackId id)
{
    if (id == playing_)
        return;
    // Stored before the signals go out, because the view answers them by asking data() again,
    // which compares with playing_. The old row and the new one both change, in mark and in font.
    const TrackId before = std::exchange(playing_, id);
    for (const TrackId changed : {before, id}) {
        if (const int row = rowOf(changed); row >= 0)
            emit dataChanged(index(row, 0), index(row, Columns - 1));
    }
}

TrackListWindow::TrackListWindow(Player& player, Covers* covers, QWidget* parent)
    : QWidget(parent, Qt::Window), player_(player), model_(new TrackListModel(player, covers, this))
{
    // Closing destroys the window, and with it the model and widgets that are its children; a
    // pointer kept elsewhere is dangling from then on.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Tracks"));
    filter_ = new QLineEdit(this);
    filter_->setPlaceholderText(tr("Type to find a track by title, artist, album or file name"));
    filter_->setClearButtonEnabled(true);
    list_ = new QTreeView(this);
    list_->setModel(model_);
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true); // laid out in constant time, however long the list
    list_->setIconSize(QSize(TrackListModel::kCoverSide, TrackListModel::kCoverSide));
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setDragDropMode(QAbstractItemView::DragDrop);
    list_->setDefaultDropAction(Qt::MoveAction);
    list_->setDropIndicatorShown(true);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(Title, QHeaderView::Stretch);
    list_->header()->resizeSection(Number, 48);
    list_->header()->resizeSection(Artist, 120);
    list_->header()->resizeSection(FileName, 140);
    list_->header()->resizeSection(Length, 56);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filter_);
    layout->addWidget(list_, 1);
    resize(560, 520);
    filter_->installEventFilter(this);
    list_->installEventFilter(this);
    // When the matches stay the same the model does not reset, so modelReset alone would not lead
    // to follow() here.
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& typed) {
        model_->setFilter(typed);
        follow();
    });
    connect(list_, &QTreeView::activated, this, &TrackListWindow::playCurrent);
    connect(list_, &QWidget::customContextMenuRequested, this, &TrackListWindow::showMenu);
    // The selection follows next, previous and the end of a track.
    connect(&player_, &Player::trackChanged, this, &TrackListWindow::follow);
    connect(&player_, &Player::rowChanged, this, &TrackListWindow::follow);
    connect(&player_, &Player::stateChanged, this, &TrackListWindow::follow);
    // A reset clears the view's current row. This is connected after setModel, so the view has
    // dealt with the reset by the time follow() sets the row again.
    connect(model_, &QAbstractItemModel::modelReset, this, &TrackListWindow::follow);
    follow();
    filter_->setFocus();
}

// While stopped, no row carries the playing mark, but the row of trackToPlayId() is made current
// in its stead.
void TrackListWindow::follow()
{
    const bool playing = player_.state() != PlayState::Stopped;
    model_->setPlaying(playing ? player_.currentId() : kNoTrackId);
    const TrackId id = playing ? player_.currentId() : player_.trackToPlayId();
    const int row = model_->rowOf(id);
    // The track is filtered out or absent: the user's current row stays, and only where there is
    // none is the first row taken, so that Enter has something to play.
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
    // Sent before the close goes on, while the window still exists and a listener can read its
    // place and size.
    emit closing();
    QWidget::closeEvent(event);
}

void TrackListWindow::playCurrent()
{
    const int place = model_->placeAt(list_->currentIndex().row());
    if (place >= 0)
        player_.playTrack(player_.queue().idAt(place));
}

// The selection comes in no useful order, so the places are sorted into queue order. With nothing
// selected the current row stands in for it.
std::vector<int> TrackListWindow::chosenPlaces() const
{
    std::vector<int> places;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows())
        places.push_back(model_->placeAt(index.row()));
    if (places.empty() && list_->currentIndex().isValid())
        places.push_back(model_->placeAt(list_->currentIndex().row()));
    // A row that is not shown gives -1, which must not reach the player as a place.
    std::erase(places, -1);
    std::sort(places.begin(), places.end());
    return places;
}

void TrackListWindow::playChosenNext()
{
    player_.playNext(chosenPlaces());
}

void TrackListWindow::removeChosen()
{
    player_.removeFromQueue(chosenPlaces());
}

void TrackListWindow::showMenu(const QPoint& at)
{
    QMenu menu(this);
    const bool chosen = !chosenPlaces().empty();
    // Play takes the current row alone, while the two entries after it act on all chosen rows.
    menu.addAction(tr("Play"), this, &TrackListWindow::playCurrent)->setEnabled(chosen);
    menu.addAction(tr("Play next"), this, &TrackListWindow::playChosenNext)->setEnabled(chosen);
    menu.addAction(tr("Remove from the queue"), this, &TrackListWindow::removeChosen)
        ->setEnabled(chosen);
    menu.addSeparator();
    menu.addAction(tr("Clear the queue"), &player_, &Player::clearQueue)
        ->setEnabled(player_.fileCount() > 0);
    // exec() returns once the menu has closed, so the menu can live on the stack. An item view
    // gives the point in its viewport's coordinates, hence the mapping from there.
    menu.exec(list_->viewport()->mapToGlobal(at));
}

// Sees the keys of both the field and the list before they do; returning true keeps a key from the
// widget.
bool TrackListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter works the same from the field as from the list. As the key ends here, the list
        // does not also send activated for it, which would play the track a second time.
        if (key->modifiers() & Qt::ShiftModifier)
            playChosenNext();
        else
            playCurrent();
        return true;
    case Qt::Key_Delete:
        // In the field it edits what is typed; in the list it takes tracks out.
        if (watched != list_)
            break;
        removeChosen();
        return true;
    default:
        break;
    }
    if (routeSearchFieldKey(key, watched, filter_, list_))
        return true;
    return QWidget::eventFilter(watched, event);
}
