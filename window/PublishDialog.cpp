// SPDX-License-Identifier: GPL-3.0-or-later
#include "PublishDialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// A server's message may be one long word: a break may come every 40
// characters of one, so that it wraps inside the dialog.
QString breakable(const QString& text)
{
    // A word of 100 plain letters gets a break after the 40th and the 80th. The breaks are
    // zero-width spaces, so they don't show, and status() takes them out again.
    QString out;
    out.reserve(text.size() + text.size() / 40);
    int run = 0;
    for (const QChar c : text) {
        // White space starts the count anew, since the label can wrap there by itself.
        run = c.isSpace() ? 0 : run + 1;
        out += c;
        if (run == 40 && !c.isHighSurrogate()) {
            out += QChar(0x200B);
            run = 0;
        }
    }
    return out;
}
} // namespace

PublishDialog::PublishDialog(const LyricsToPublish& lyrics, const QString& server, QWidget* parent)
    : QDialog(parent), lyrics_(lyrics)
{
    // The dialog deletes itself once closed, so it must be made with new and not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Publish to LRCLIB"));
    publisher_.setServer(server);
    auto* where = new QLabel(
        server.isEmpty()
            ? tr("No lyrics server is set in the settings: nothing can be published.")
            : tr("This is what will be sent to %1, for anyone to find. Nothing is sent until you "
                 "press Publish.")
                  .arg(server),
        this);
    where->setWordWrap(true);
    where->setObjectName(QStringLiteral("server"));
    title_ = new QLineEdit(lyrics.title, this);
    artist_ = new QLineEdit(lyrics.artist, this);
    album_ = new QLineEdit(lyrics.album, this);
    title_->setObjectName(QStringLiteral("title"));
    artist_->setObjectName(QStringLiteral("artist"));
    album_->setObjectName(QStringLiteral("album"));
    auto* plain = new QPlainTextEdit(lyrics.plain, this);
    auto* synced = new QPlainTextEdit(lyrics.synced, this);
    // Read only, because record() takes both texts from lyrics_ and not from these boxes: an edit
    // here would be shown but not sent.
    for (QPlainTextEdit* text : {plain, synced}) {
        text->setReadOnly(true);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    auto* form = new QFormLayout;
    form->addRow(tr("Title"), title_);
    form->addRow(tr("Artist"), artist_);
    form->addRow(tr("Album"), album_);
    form->addRow(tr("Length"),
                 new QLabel(tr("%n second(s)", nullptr, lyrics.durationSeconds), this));
    form->addRow(tr("Plain lyrics"), plain);
    form->addRow(tr("Timed lyrics"), synced);

    status_ = new QLabel(this);
    status_->setWordWrap(true);
    // What a server says is shown as it is, never as markup, and never
    // widens the dialog.
    status_->setTextFormat(Qt::PlainText);
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    progress_ = new QProgressBar(this);
    // Counted in thousandths, as showProgress() sets it.
    progress_->setRange(0, 1000);
    progress_->hide();
    publish_ = new QPushButton(tr("Publish"), this);
    publish_->setEnabled(!server.isEmpty());
    cancel_ = new QPushButton(tr("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(publish_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(where);
    layout->addLayout(form, 1);
    layout->addWidget(progress_);
    layout->addWidget(status_);
    layout->addLayout(buttons);
    resize(520, 560);

    connect(publish_, &QPushButton::clicked, this, &PublishDialog::start);
    // One button with two uses: with the publisher idle it closes the dialog, otherwise it stops
    // the work and leaves the dialog open to say so.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (publisher_.stage() == LyricsPublisher::Stage::Idle) {
            reject();
            return;
        }
        publisher_.cancel();
        finish(tr("Cancelled: nothing was published"));
    });
    connect(&publisher_, &LyricsPublisher::published, this, [this, server] {
        // Set before finish(), which reads it to decide whether publishing again is allowed.
        published_ = true;
        finish(tr("Published to %1").arg(server));
    });
    connect(&publisher_, &LyricsPublisher::failed, this, &PublishDialog::finish);
    connect(&publisher_, &LyricsPublisher::stageChanged, this, &PublishDialog::showProgress);
    // The number of hashes tried grows within one stage, so it is read again four times a second.
    progressTimer_.setInterval(250);
    connect(&progressTimer_, &QTimer::timeout, this, &PublishDialog::showProgress);
    title_->setFocus();
}

// Closing the dialog in the middle of the work stops it too.
PublishDialog::~PublishDialog()
{
    publisher_.cancel();
}

// The names come from the fields, without spaces around them; the length and the two texts are
// those the dialog was made with.
LyricsToPublish PublishDialog::record() const
{
    LyricsToPublish record = lyrics_;
    record.title = title_->text().trimmed();
    record.artist = artist_->text().trimmed();
    record.album = album_->text().trimmed();
    return record;
}

QString PublishDialog::status() const
{
    return QString(status_->text()).remove(QChar(0x200B));
}

void PublishDialog::start()
{
    const LyricsToPublish sent = record();
    // A name of spaces alone is empty by now, as record() trims it. The album may be empty.
    // Returning here leaves the button and the fields usable.
    if (sent.title.isEmpty() || sent.artist.isEmpty()) {
        status_->setText(tr("A title and an artist are needed"));
        return;
    }
    // Prevents a second publish during the first, while the names are locked so that those on
    // screen remain the ones sent.
    publish_->setEnabled(false);
    for (QLineEdit* name : {title_, artist_, album_})
        name->setReadOnly(true);
    progress_->setValue(0);
    progress_->show();
    progressTimer_.start();
    publisher_.publish(sent);
    // Shows the first stage at once instead of after the timer's first 250 ms.
    showProgress();
}

void PublishDialog::showProgress()
{
    switch (publisher_.stage()) {
    case LyricsPublisher::Stage::Asking:
        status_->setText(tr("Asking %1 for a challenge…").arg(publisher_.server()));
        break;
    case LyricsPublisher::Stage::Working: {
        const double expected = publisher_.expectedTries();
        const double tried = double(publisher_.tried());
        // The expected count is only an estimate, so the share is capped: 250,000 tries of
        // 1,000,000 give 250, and 3,000,000 still give 1000. The lower bound of 1 avoids a
        // division by zero.
        progress_->setValue(int(qMin(1.0, tried / qMax(1.0, expected)) * 1000));
        status_->setText(tr("Proving the work the server asks: %1 hashes tried, about %2 "
                            "expected")
                             .arg(hashCountText(tried), hashCountText(expected)));
        break;
    }
    case LyricsPublisher::Stage::Sending:
        progress_->setValue(1000);
        status_->setText(tr("Sending the lyrics to %1…").arg(publisher_.server()));
        break;
    // Leaves the text alone, so that the outcome finish() wrote is not overwritten.
    case LyricsPublisher::Stage::Idle:
        break;
    }
}

// Every end comes here: published, failed or cancelled. After a failure or a cancel the button and
// the names open up for another try; after a success they stay locked.
void PublishDialog::finish(const QString& text)
{
    progressTimer_.stop();
    progress_->hide();
    status_->setText(breakable(text));
    publish_->setEnabled(!published_);
    for (QLineEdit* name : {title_, artist_, album_})
        name->setReadOnly(published_);
    cancel_->setText(tr("Close"));
}
