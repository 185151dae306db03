// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibraryWindow.h"

#include "LibraryModels.h"
#include "SearchFieldKeys.h"
#include "library/Library.h"
#include "library/SearchText.h"
#include "playback/Player.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QTreeView>
#include <QVBoxLayout>

namespace
{
// A lyric line with the words found lit (bold).
class LitWordsDelegate : public QStyledItemDelegate
{
public:
    LitWordsDelegate(const LibraryTracksModel& model, QObject* parent)
        : QStyledItemDelegate(parent), model_(model)
    {
    }
    // The cell is drawn in two passes: the style paints the background, selection and focus, then
    // a rich-text document lays the line over them. A cell without text takes the ordinary path.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QString text = index.data().toString();
        if (text.isEmpty())
            return QStyledItemDelegate::paint(painter, option, index);
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        // With its text left in, the style would draw the plain line beneath the rich one.
        plain.text.clear();
        plain.widget->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
        QTextDocument document;
        document.setDefaultFont(option.font);
        document.setDocumentMargin(2);
        document.setHtml(lit(text));
        painter->save();
        // The document draws from its own origin, so the painter moves to the cell's corner first.
        // The clip set next is then in cell coordinates and cuts a line wider than the column.
        painter->translate(option.rect.topLeft());
        painter->setClipRect(QRect(QPoint(), option.rect.size()));
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = option.palette;
        // The document takes its text colour from the palette's Text role and knows nothing of
        // selection, so a selected row needs the highlighted colour put there.
        if (option.state & QStyle::State_Selected)
            context.palette.setColor(QPalette::Text,
                                     option.palette.color(QPalette::HighlightedText));
        document.documentLayout()->draw(painter, context);
        painter->restore();
    }

private:
    // Characters are marked first and tags written only where the mark changes, so overlapping or
    // touching spans merge into one run. For "let it be" with spans (0, 3) and (2, 3), characters
    // 0 to 4 are marked and the result is "<b>let i</b>t be".
    QString lit(const QString& line) const
    {
        std::vector<bool> on(size_t(line.size()), false);
        for (const auto& [start, length] : foundSpans(line, model_.typed())) {
            // The second bound keeps a span that runs past the line's end from writing outside the
            // marks.
            for (qsizetype i = start; i < start + length && i < line.size(); ++i)
                on[size_t(i)] = true;
        }
        QString html;
        bool open = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (on[size_t(i)] != open) {
                html += open ? QStringLiteral("</b>") : QStringLiteral("<b>");
                open = on[size_t(i)];
            }
            // A lyric may hold "<" or "&": escaping each character leaves the bold tags as the
            // only markup.
            html += QString(line[i]).toHtmlEscaped();
        }
        if (open)
            html += QStringLiteral("</b>");
        return html;
    }
    const LibraryTracksModel& model_;
};
} // namespace

LibraryWindow::LibraryWindow(Library& library, Player& player, Covers* covers, QWidget* parent)
    : QWidget(parent, Qt::Window), library_(library), player_(player),
      namesModel_(new LibraryNamesModel(covers, this)), tracksModel_(new LibraryTracksModel(this))
{
    // Closing deletes the window, so it must be created with new, and its pointer must not be used
    // once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Library"));
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(tr("Type to find a song by its title, artist, album, file name "
                                   "or a line of its lyrics"));
    search_->setClearButtonEnabled(true);
    view_ = new QComboBox(this);
    // The entries must stay in the order of the View enum, as setView() and reload() cast between
    // the index and the enum. Adding them makes the first one current, before the signal is
    // connected, so this starts no reload.
    view_->addItems({tr("Artists"), tr("Albums"), tr("Recently added"), tr("Most played"),
                     tr("Recently played")});
    names_ = new QListView(this);
    names_->setModel(namesModel_);
    names_->setUniformItemSizes(true);
    names_->setIconSize(QSize(LibraryNamesModel::kCoverSide, LibraryNamesModel::kCoverSide));
    tracks_ = new QTreeView(this);
    tracks_->setModel(tracksModel_);
    tracks_->setRootIsDecorated(false);
    tracks_->setUniformRowHeights(true);
    tracks_->setAllColumnsShowFocus(true);
    tracks_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tracks_->setContextMenuPolicy(Qt::CustomContextMenu);
    names_->setContextMenuPolicy(Qt::CustomContextMenu);
    // A view does not own a column's delegate, so the window is made its parent.
    tracks_->setItemDelegateForColumn(LibraryTracksModel::Found,
                                      new LitWordsDelegate(*tracksModel_, this));
    tracks_->header()->setStretchLastSection(true);
    tracks_->header()->resizeSection(LibraryTracksModel::Title, 200);
    tracks_->header()->resizeSection(LibraryTracksModel::Artist, 120);
    tracks_->header()->resizeSection(LibraryTracksModel::Album, 120);
    tracks_->header()->resizeSection(LibraryTracksModel::Length, 56);
    tracks_->header()->resizeSection(LibraryTracksModel::Plays, 48);
    auto* split = new QSplitter(this);
    split->addWidget(names_);
    split->addWidget(tracks_);
    split->setStretchFactor(1, 3);
    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    progress_->setMaximumHeight(12);
    status_ = new QLabel(this);
    auto* top = new QHBoxLayout;
    top->addWidget(search_, 1);
    top->addWidget(view_);
    auto* foot = new QHBoxLayout;
    foot->addWidget(status_, 1);
    foot->addWidget(progress_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addLayout(foot);
    resize(820, 540);

    for (QWidget* watched : {static_cast<QWidget*>(search_), static_cast<QWidget*>(names_),
                             static_cast<QWidget*>(tracks_)})
        watched->installEventFilter(this);
    connect(search_, &QLineEdit::textChanged, this, &LibraryWindow::find);
    connect(view_, &QComboBox::currentIndexChanged, this, &LibraryWindow::reload);
    // The selection model exists only once setModel() has run, and another setModel() would
    // replace it and lose this connection.
    connect(names_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &LibraryWindow::showEntry);
    // Return and Enter never get this far from the keyboard, since eventFilter() takes them before
    // the lists do. Activation by mouse arrives here.
    connect(names_, &QListView::activated, this, [this] { playChosen(Into::Queue); });
    connect(tracks_, &QTreeView::activated, this, [this] { playChosen(Into::Queue); });
    connect(names_, &QWidget::customContextMenuRequested, this, &LibraryWindow::showMenu);
    connect(tracks_, &QWidget::customContextMenuRequested, this, &LibraryWindow::showMenu);
    connect(&library_, &Library::changed, this, &LibraryWindow::reload);
    // The count at the foot is the catalog's: it changes with it.
    connect(&library_, &Library::changed, this, &LibraryWindow::showProgress);
    connect(&library_, &Library::progressed, this, &LibraryWindow::showProgress);
    reload();
    showProgress();
    search_->setFocus();
}

// The combo box's change signal does the reloading, so choosing the view already set does nothing.
// While the field holds a search, the results stay and the new view appears once the field is
// cleared.
void LibraryWindow::setView(View view)
{
    view_->setCurrentIndex(int(view));
}

// A search in the field outranks the view. This and find() call each other, but on opposite
// answers to the same test of the trimmed text, so they cannot loop.
void LibraryWindow::reload()
{
    const std::shared_ptr<const LibraryCatalog> catalog = library_.catalog();
    if (!search_->text().trimmed().isEmpty())
        return find();
    const View view = View(view_->currentIndex());
    const bool byName = view == Artists || view == Albums;
    names_->setVisible(byName);
    if (byName) {
        // The row and the kind are read before show() changes the model. If row 7 was current and
        // 5 names remain, min(7, 4) picks the last one; a change from artists to albums starts at
        // row 0 instead.
        const int row = names_->currentIndex().row();
        const auto kind =
            view == Artists ? LibraryNamesModel::Kind::Artists : LibraryNamesModel::Kind::Albums;
        const bool sameKind = namesModel_->kind() == kind;
        namesModel_->show(catalog, kind);
        // The reset left no current row: setting one shows its tracks.
        if (namesModel_->rowCount() > 0)
            names_->setCurrentIndex(namesModel_->index(
                sameKind && row >= 0 ? std::min(row, namesModel_->rowCount() - 1) : 0));
        else
            showEntry();
        return;
    }
    tracksModel_->show(catalog, view == RecentlyAdded ? catalog->recentlyAdded(kListLength)
                                : view == MostPlayed  ? catalog->mostPlayed(kListLength)
                                                      : catalog->recentlyPlayed(kListLength));
    if (tracksModel_->rowCount() > 0)
        tracks_->setCurrentIndex(tracksModel_->index(0, LibraryTracksModel::Title));
}

// Runs when the current name changes, and directly from reload() when there are no names; the row
// passed on is then -1.
void LibraryWindow::showEntry()
{
    tracksModel_->show(library_.catalog(), namesModel_->tracksAt(names_->currentIndex().row()));
}

void LibraryWindow::find()
{
    const QString typed = search_->text();
    if (typed.trimmed().isEmpty()) {
        tracks_->setColumnHidden(LibraryTracksModel::Found, false);
        return reload();
    }
    // Hiding the names does more than make room: playChosen() and eventFilter() check their
    // visibility to decide which list the keys act on.
    names_->hide();
    // The text goes to the search and to the model alike, as the delegate later asks the model for
    // it to find the words to light.
    tracksModel_->showFound(library_.catalog(), library_.search(typed), typed);
    if (tracksModel_->rowCount() > 0)
        tracks_->setCurrentIndex(tracksModel_->index(0, LibraryTracksModel::Title));
}

void LibraryWindow::showProgress()
{
    const QLocale locale;
    const int tracks = int(library_.catalog()->tracks.size());
    if (library_.isScanning()) {
        // A range of 0 to 0 would turn the bar into a busy indicator, so an estimate of no files
        // still gives a maximum of 1.
        progress_->setRange(0, std::max(library_.aboutFiles(), 1));
        // The total is an estimate and may be passed: QProgressBar ignores a value above its
        // maximum, so at 120 files of about 100 the bar stays where it was while the text counts
        // on.
        progress_->setValue(library_.filesSeen());
        progress_->show();
        status_->setText(tr("Library: %1 of about %2 files")
                             .arg(locale.toString(library_.filesSeen()),
                                  locale.toString(library_.aboutFiles())));
        return;
    }
    progress_->hide();
    status_->setText(library_.folders().isEmpty()
                         ? tr("No library folders yet: add them with \"Library folders…\" in the "
                              "menu")
                         : tr("Library: %Ln tracks", nullptr, tracks));
}

// Each place must be an index into the tracks of the library's current catalog. The keys found
// there, in the order of places, are what the library looks the full records up by.
std::vector<Track> LibraryWindow::tracksOf(const std::vector<int>& places) const
{
    const std::shared_ptr<const LibraryCatalog> catalog = library_.catalog();
    std::vector<QString> keys;
    keys.reserve(places.size());
    for (int place : places)
        keys.push_back(catalog->tracks[size_t(place)].key);
    return library_.recordsOf(keys);
}

// The focus picks the source. A visible names list counts when it or the search field has the
// focus, and gives all tracks of its entry. Otherwise the track list is used: whole for Queue,
// only its selected rows for Next and End.
void LibraryWindow::playChosen(Into into)
{
    std::vector<int> chosen;
    int from = 0;
    qint64 startMs = 0;
    if (names_->isVisible() && (names_->hasFocus() || search_->hasFocus())) {
        chosen = namesModel_->tracksAt(names_->currentIndex().row());
    } else if (into == Into::Queue) {
        // The tracks shown, from the one chosen.
        chosen = tracksModel_->tracks();
        // With the fourth of ten tracks current, all ten are queued and playing starts at index 3.
        // Without a current row, row() is -1 and the start becomes 0.
        from = std::max(0, tracks_->currentIndex().row());
        startMs = tracksModel_->startOf(from);
    } else {
        QModelIndexList rows = tracks_->selectionModel()->selectedRows();
        if (rows.isEmpty() && tracks_->currentIndex().isValid())
            rows << tracks_->currentIndex();
        // A selection lists its rows in no promised order, so they are sorted to enter the queue
        // as they stand on screen.
        std::sort(rows.begin(), rows.end());
        for (const QModelIndex& row : rows)
            chosen.push_back(tracksModel_->tracks()[size_t(row.row())]);
    }
    // An empty choice leaves the player's queue untouched.
    if (chosen.empty())
        return;
    std::vector<Track> tracks = tracksOf(chosen);
    switch (into) {
    case Into::Queue:
        player_.setQueue(std::move(tracks), from);
        player_.play();
        // The seek comes after play(), and only if playing began. Without a lyric line's time
        // startMs is 0 and the track runs from its start.
        if (startMs > 0 && player_.isPlaying())
            player_.seekTo(startMs);
        break;
    case Into::Next:
        player_.playNext(std::move(tracks));
        break;
    case Into::End:
        player_.addToQueue(std::move(tracks));
        break;
    }
}

void LibraryWindow::showMenu(const QPoint& at)
{
    // The sender is the list that was clicked. It must get the focus before an action runs, or
    // playChosen() could take its tracks from the other list.
    auto* from = qobject_cast<QAbstractItemView*>(sender());
    if (from)
        from->setFocus();
    QMenu menu(this);
    menu.addAction(tr("Play"), this, [this] { playChosen(Into::Queue); });
    menu.addAction(tr("Play next"), this, [this] { playChosen(Into::Next); });
    menu.addAction(tr("Add to queue"), this, [this] { playChosen(Into::End); });
    // Both lists are scroll areas, which report the point in their viewport's coordinates, not
    // their own.
    menu.exec(from ? from->viewport()->mapToGlobal(at) : mapToGlobal(at));
}

void LibraryWindow::closeEvent(QCloseEvent* event)
{
    // Emitted while the window is still whole, before the base class handles the close.
    emit closing();
    QWidget::closeEvent(event);
}

bool LibraryWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (watched == search_ && !names_->isVisible())
            tracks_->setFocus(); // Enter in the field plays from the first result
        // Shift is tested first, so it wins when Ctrl is held too.
        playChosen(key->modifiers() & Qt::ShiftModifier     ? Into::Next
                   : key->modifiers() & Qt::ControlModifier ? Into::End
                                                            : Into::Queue);
        return true;
    default:
        break;
    }
    // The search field is paired with the names while they show, else with the tracks, the same
    // list that Enter in the field plays from.
    QWidget* list = names_->isVisible() ? static_cast<QWidget*>(names_) : tracks_;
    if (routeSearchFieldKey(key, watched, search_, list))
        return true;
    return QWidget::eventFilter(watched, event);
}
