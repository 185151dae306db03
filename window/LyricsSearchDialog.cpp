// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricsSearchDialog.h"

#include "base/PathText.h"
#include "lyrics/LyricsReader.h"

#include "playback/Player.h"
#include "window/SaveLyricsBeside.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTreeWidget>

#include <cmath>

namespace
{
// Lets the user search a server for the lyrics of one track, which is settled when the dialog is
// built and does not change after. search() sends the names in the fields through lookup_ and
// keeps the request's number in asked_; onListed and onFailed take an answer only if it bears that
// number. Row n of the table stands for records_[n], and the preview and the buttons reach the
// record through selected(). A choice goes to the player when the track plays, and through
// keepChoice() to the cache when it does not, with stillTheTrack() checked first.
QString lengthText(double seconds)
{
    // Rounding before the split lets seconds carry into minutes: 59.6 becomes 60 and shows as
    // 1:00, and 245.6 shows as 4:06.
    const int whole = int(std::lround(seconds));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

LyricsSearchDialog::LyricsSearchDialog(Player* player, QWidget* parent)
    : QDialog(parent), player_(player)
{
    setWindowTitle(tr("Search lyrics"));
    // The track that plays (or is paused), whose lyrics are at hand; or,
    // with none playing, the one selected.
    playing_ = player_->state() != PlayState::Stopped;
    query_ =
        playing_ ? player_->lyrics().track() : player_->lyricsQueryOf(player_->trackToPlayId());
    trackPath_ = playing_ ? player_->currentFile() : player_->trackToPlay().span.path;
    const LyricsQuery& track = query_;
    durationSeconds_ = track.durationSeconds;
    titleField = new QLineEdit(track.title, this);
    artistField = new QLineEdit(track.artist, this);
    albumField = new QLineEdit(track.album, this);
    auto* fields = new QFormLayout;
    fields->addRow(tr("Title"), titleField);
    fields->addRow(tr("Artist"), artistField);
    fields->addRow(tr("Album"), albumField);
    searchButton = new QPushButton(tr("Search"), this);
    cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setEnabled(false);
    otherScriptButton = new QPushButton(tr("Search in the other script"), this);
    otherScriptButton->setToolTip(
        tr("Traditional characters in the names become Simplified ones, or the other way round"));
    status = new QLabel(this);
    status->setWordWrap(true);
    source = new QLabel(this);
    source->setWordWrap(true);
    results = new QTreeWidget(this);
    results->setRootIsDecorated(false);
    results->setHeaderLabels(
        {tr("Title"), tr("Artist"), tr("Album"), tr("Length"), tr("Difference"), tr("Lyrics")});
    results->header()->setStretchLastSection(true);
    preview = new QPlainTextEdit(this);
    preview->setReadOnly(true);
    useButton = new QPushButton(tr("Use these"), this);
    saveButton = new QPushButton(tr("Save beside the track"), this);
    noneButton = new QPushButton(tr("No lyrics for this track"), this);
    auto* close = new QPushButton(tr("Close"), this);
    for (QPushButton* button :
         {searchButton, cancelButton, useButton, saveButton, noneButton, close})
        button->setAutoDefault(false);

    auto* asking = new QHBoxLayout;
    asking->addWidget(searchButton);
    asking->addWidget(cancelButton);
    asking->addStretch();
    asking->addWidget(otherScriptButton);
    auto* choosing = new QHBoxLayout;
    choosing->addWidget(useButton);
    choosing->addWidget(saveButton);
    choosing->addWidget(noneButton);
    choosing->addStretch();
    choosing->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(asking);
    layout->addWidget(status);
    layout->addWidget(results, 2);
    layout->addWidget(preview, 3);
    layout->addWidget(source);
    layout->addLayout(choosing);
    resize(640, 520);

    // Enter searches in a field and chooses in the list; Escape closes.
    for (QLineEdit* field : {titleField, artistField, albumField})
        connect(field, &QLineEdit::returnPressed, this, &LyricsSearchDialog::search);
    results->installEventFilter(this);
    connect(searchButton, &QPushButton::clicked, this, &LyricsSearchDialog::search);
    connect(cancelButton, &QPushButton::clicked, this, &LyricsSearchDialog::cancel);
    connect(otherScriptButton, &QPushButton::clicked, this,
            &LyricsSearchDialog::searchInTheOtherScript);
    connect(useButton, &QPushButton::clicked, this, &LyricsSearchDialog::useSelected);
    connect(saveButton, &QPushButton::clicked, this, &LyricsSearchDialog::saveBeside);
    connect(noneButton, &QPushButton::clicked, this, &LyricsSearchDialog::chooseNone);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(results, &QTreeWidget::itemSelectionChanged, this, &LyricsSearchDialog::showSelected);
    connect(results, &QTreeWidget::itemActivated, this, &LyricsSearchDialog::useSelected);
    connect(&lookup_, &LyricsLookup::listed, this, &LyricsSearchDialog::onListed);
    connect(&lookup_, &LyricsLookup::failed, this, &LyricsSearchDialog::onFailed);
    connect(player_, &Player::positionChanged, this, &LyricsSearchDialog::followPosition);
    connect(player_, &Player::trackChanged, this,
            [this](const QString&, const QString& path, qint64) {
                // Another track: what was asked for this one is dropped.
                if (path != trackPath_ || !playing_) {
                    // Nothing sets gone_ back, so the dialog stays ended even if its track
                    // returns. A dialog opened for a selected track ends at any start, even of
                    // that same track, because its choices are written to the cache and not to the
                    // player.
                    gone_ = true;
                    cancel();
                    useButton->setEnabled(false);
                    noneButton->setEnabled(false);
                }
            });
    connect(player_, &Player::lyricsChanged, this, &LyricsSearchDialog::showSource);
    lookup_.setServer(QUrl(player_->lyrics().server()));
    status->setText(player_->lyrics().server().isEmpty()
                        ? tr("No lyrics server can be asked: the one in the settings is no web "
                             "address")
                        : tr("Searches ask %1").arg(player_->lyrics().server()));
    searchButton->setEnabled(stillTheTrack() && !player_->lyrics().server().isEmpty());
    useButton->setEnabled(false);
    saveButton->setEnabled(player_->lyrics().canSaveBeside());
    noneButton->setEnabled(stillTheTrack());
    // Comes after the save button is set, since for a selected track that does not play it turns
    // that button off again.
    showSource();
    titleField->setFocus();
}

LyricsSearchDialog::~LyricsSearchDialog()
{
    // lookup_ is declared before records_ and converter_ and so is destroyed after them; its
    // requests are ended here, while the members the answers would touch still exist.
    lookup_.cancelAll();
}

// A playing track is compared with the player's current file at each call, without waiting for
// trackChanged. For a selected track that comparison would say nothing, so there gone_ alone ends
// it. With an empty path, no track at all, the answer is false from the start.
bool LyricsSearchDialog::stillTheTrack() const
{
    return !trackPath_.isEmpty() && !gone_ && (!playing_ || player_->currentFile() == trackPath_);
}

void LyricsSearchDialog::showSource()
{
    const TrackLyrics& lyrics = player_->lyrics();
    if (trackPath_.isEmpty()) {
        source->setText(tr("No track is selected"));
    } else if (!playing_) {
        // The choice has three states: no value when none was made, 0 when the track is kept
        // without lyrics, and otherwise the number of the chosen record.
        const std::optional<qint64> chosen = lyrics.cache().choice(query_);
        source->setText(!chosen   ? tr("For the selected track, which does not play")
                        : *chosen ? tr("For the selected track: lyrics chosen before are kept")
                                  : tr("For the selected track: kept without lyrics"));
        // Saving works on the player's lyrics, which are not those of the selected track, so it
        // stays off here and the last line is not reached.
        saveButton->setEnabled(false);
        return;
    } else if (lyrics.timeline().isEmpty()) {
        source->setText(tr("In use: no lyrics"));
    } else if (!lyrics.canSaveBeside()) {
        source->setText(tr("In use: the lyrics file beside the track, which comes first until "
                           "the lyrics chosen here are saved beside it"));
    } else {
        source->setText(tr("In use: lyrics kept in Orvel's cache"));
    }
    saveButton->setEnabled(lyrics.canSaveBeside());
}

void LyricsSearchDialog::setBusy(bool busy)
{
    searchButton->setEnabled(!busy);
    otherScriptButton->setEnabled(!busy);
    cancelButton->setEnabled(busy);
}

void LyricsSearchDialog::search()
{
    if (!stillTheTrack() || player_->lyrics().server().isEmpty())
        return;
    lookup_.cancelAll();
    LyricsQuery query;
    query.title = titleField->text().trimmed();
    query.artist = artistField->text().trimmed();
    query.album = albumField->text().trimmed();
    query.durationSeconds = durationSeconds_;
    // The number is known only when the call returns, so an answer can be matched only if it
    // arrives after that.
    asked_ = lookup_.search(query);
    status->setText(tr("Searching…"));
    setBusy(true);
}

void LyricsSearchDialog::searchInTheOtherScript()
{
    for (QLineEdit* field : {titleField, artistField, albumField}) {
        if (const std::optional<QString> other = inTheOtherScript(field->text()))
            field->setText(*other);
    }
    search();
}

void LyricsSearchDialog::cancel()
{
    lookup_.cancelAll();
    if (asked_ != 0)
        status->setText(tr("Search cancelled"));
    // With the number gone, an answer already on its way no longer matches in onListed or
    // onFailed.
    asked_ = 0;
    setBusy(false);
}

void LyricsSearchDialog::onListed(quint64 query, const std::vector<LyricsRecord>& records)
{
    // An answer to a search since replaced or cancelled is dropped before it can touch the table
    // or end the busy state of a newer one.
    if (query != asked_)
        return;
    asked_ = 0;
    setBusy(false);
    records_ = records;
    results->clear();
    preview->clear();
    for (const LyricsRecord& record : records_) {
        // Positive when the record is longer: 245.6 against a track of 243 shows +2.6 s. A
        // negative number brings its own minus sign, so 241.5 shows -1.5 s.
        const double difference = record.duration - durationSeconds_;
        const QString sign = difference >= 0 ? QStringLiteral("+") : QString();
        // The table owns its rows.
        new QTreeWidgetItem(results,
                            {record.title, record.artist, record.album, lengthText(record.duration),
                             sign + QString::number(difference, 'f', 1) + QStringLiteral(" s"),
                             QString()});
    }
    // Fills the last column, left empty above, so it must follow the making of the rows.
    markInUse();
    status->setText(records_.empty() ? tr("Nothing found for these names")
                                     : tr("%n found", nullptr, int(records_.size())));
    if (!records_.empty()) {
        // Selecting the first row sends itemSelectionChanged, and so showSelected fills the
        // preview and enables the use button. The focus then goes to the list, where Enter
        // chooses.
        results->setCurrentItem(results->topLevelItem(0));
        results->setFocus();
    }
}

void LyricsSearchDialog::markInUse()
{
    // The record the lyrics in use come from: the user's choice, else the lookup's.
    const LyricsCache& cache = player_->lyrics().cache();
    // A kept choice wins over the record from the lookup even when it is 0, kept without lyrics.
    // With neither, 0 is used as well.
    const std::optional<qint64> chosen =
        playing_ ? std::optional<qint64>(player_->lyrics().recordInUse())
                 : cache.choice(query_).value_or(cache.record(query_).value_or(0));
    for (int row = 0; row < results->topLevelItemCount() && row < int(records_.size()); ++row) {
        const LyricsRecord& record = records_[size_t(row)];
        const QString kind =
            record.lyrics.kind == OnlineLyrics::Kind::Timed          ? tr("synced")
            : record.lyrics.kind == OnlineLyrics::Kind::PlainOnly    ? tr("plain only")
            : record.lyrics.kind == OnlineLyrics::Kind::Instrumental ? tr("instrumental")
                                                                     : tr("none");
        results->topLevelItem(row)->setText(
            5, chosen && *chosen == record.id ? tr("%1, in use").arg(kind) : kind);
    }
}

void LyricsSearchDialog::onFailed(quint64 query, const QString& reason)
{
    if (query != asked_)
        return;
    asked_ = 0;
    setBusy(false);
    status->setText(reason);
}

// The row number is used directly as an index into records_, so the table must not be sorted on
// its own. The pointer leads into records_ and holds only until onListed replaces the list; null
// means that no row is current.
const LyricsRecord* LyricsSearchDialog::selected() const
{
    const int row =
        results->currentItem() ? results->indexOfTopLevelItem(results->currentItem()) : -1;
    return row >= 0 && row < int(records_.size()) ? &records_[size_t(row)] : nullptr;
}

void LyricsSearchDialog::showSelected()
{
    const LyricsRecord* record = selected();
    useButton->setEnabled(record != nullptr && stillTheTrack());
    // Cleared before anything new is shown, so that followPosition cannot work with the times of
    // the former record; -1 makes it select a line afresh.
    previewRows_.clear();
    previewLine_ = -1;
    if (!record) {
        preview->clear();
        return;
    }
    // In the script the lyrics show in elsewhere.
    const ChineseScript script = player_->lyrics().script();
    if (!converter_ || converter_->script() != script)
        converter_ = std::make_unique<ScriptConverter>(script);
    if (record->lyrics.kind == OnlineLyrics::Kind::Timed) {
        previewRows_ = converter_->convert(readLyrics(record->lyrics.text));
        QStringList lines;
        // One line of text for each row: followPosition uses a row's index as the number of its
        // line.
        for (const LyricRow& row : previewRows_)
            lines << row.words();
        preview->setPlainText(lines.join(u'\n'));
        followPosition(player_->position());
    } else {
        preview->setPlainText(record->lyrics.kind == OnlineLyrics::Kind::Instrumental
                                  ? tr("Instrumental")
                                  : converter_->convert(record->plain));
    }
}

void LyricsSearchDialog::followPosition(qint64 ms)
{
    if (previewRows_.empty() || !playing_ || !stillTheTrack())
        return;
    int line = -1;
    for (int i = 0; i < int(previewRows_.size()) && previewRows_[size_t(i)].time <= ms; ++i)
        line = i;
    if (line == previewLine_ || line < 0)
        return;
    previewLine_ = line;
    // The line of the moment selected and in view; the rest stays as it was.
    QTextCursor cursor(preview->document()->findBlockByNumber(line));
    cursor.select(QTextCursor::BlockUnderCursor);
    preview->setTextCursor(cursor);
    preview->ensureCursorVisible();
}

void LyricsSearchDialog::useSelected()
{
    const LyricsRecord* record = selected();
    // Enter and a double click come here without passing the button, so its enabled state cannot
    // stand in for this check.
    if (!record || !stillTheTrack())
        return;
    QString error;
    if (!playing_) {
        status->setText(keepChoice(record, &error)
                            ? tr("These lyrics are kept for the selected track")
                            : error);
        markInUse();
        showSource();
        return;
    }
    // A false result with an empty error means the lyrics show but could not be kept; a filled one
    // is shown as it is.
    if (player_->lyrics().useChosen(*record, &error))
        status->setText(tr("These lyrics are used for this track"));
    else
        status->setText(error.isEmpty() ? tr("These lyrics show, but cannot be kept") : error);
    markInUse();
    showSource();
}

void LyricsSearchDialog::saveBeside()
{
    QString error;
    switch (saveLyricsBeside(this, player_->lyrics(), &error)) {
    case SavedBeside::Saved:
        status->setText(tr("Saved as \"%1\" beside the track: that file is now the lyrics in use")
                            .arg(fileNamePart(player_->lyrics().besidePath())));
        break;
    case SavedBeside::Failed:
        status->setText(error);
        break;
    case SavedBeside::Declined:
        break;
    }
    showSource();
}

void LyricsSearchDialog::chooseNone()
{
    if (!stillTheTrack())
        return;
    QString error;
    // Needs no search and no selected row. For a track that does not play, a null record tells
    // keepChoice to store the choice of none.
    const bool kept = playing_ ? player_->lyrics().chooseNone(&error) : keepChoice(nullptr, &error);
    status->setText(kept ? tr("This track is kept without lyrics") : error);
    markInUse();
    showSource();
}

bool LyricsSearchDialog::keepChoice(const LyricsRecord* record, QString* error)
{
    const LyricsCache& cache = player_->lyrics().cache();
    if (!record)
        return cache.storeChoice(query_, 0, error);
    if (record->lyrics.kind == OnlineLyrics::Kind::Timed) {
        // The text goes in before the choice, so a failure here leaves no choice that points to
        // lyrics never stored.
        if (!cache.storeLyrics(query_, record->lyrics.text, error))
            return false;
    } else {
        // The choice holds over any copy kept before.
        cache.dropLyrics(query_);
        cache.storeMark(query_, record->lyrics.kind, record->plain);
    }
    // 0 is taken by the choice of no lyrics, so a record numbered 0 or less is stored as 1, while
    // 7 stays 7.
    return cache.storeChoice(query_, qMax<qint64>(1, record->id), error);
}

bool LyricsSearchDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == results && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Returning true ends the key here. Passed on, it could also activate the row in the
            // tree, and itemActivated would call useSelected a second time.
            useSelected();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
