// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShareListensDialog.h"

#include "listens/ListenSender.h"
#include "lyrics/LyricsLookup.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Gathers the settings for sharing listens and lets a typed token be checked before the dialog is
// accepted. The widgets hold the answers, read through the accessors; nothing is stored here.
// checkToken hands server and token to the sender, whose callback writes whose token it is, while
// showState fills the state label once at opening and again at each stateChanged.
ShareListensDialog::ShareListensDialog(ListenSender& sender, bool sharing, const QString& server,
                                       const QString& user, QWidget* parent)
    : QDialog(parent), sender_(sender), user_(user)
{
    setWindowTitle(tr("Share listens"));
    share_ = new QCheckBox(tr("Share what I listen to"), this);
    share_->setChecked(sharing);
    server_ = new QLineEdit(server.isEmpty() ? ListenSender::defaultServer() : server, this);
    token_ = new QLineEdit(this);
    // A secret: shown as dots only.
    token_->setEchoMode(QLineEdit::Password);
    token_->setPlaceholderText(user.isEmpty() ? tr("Your user token")
                                              : tr("Kept; type a new one to change it"));
    check_ = new QPushButton(tr("Check"), this);
    owner_ = new QLabel(user.isEmpty() ? QString() : tr("The token of %1").arg(user), this);
    state_ = new QLabel(this);
    state_->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(tr("Server:"), server_);
    auto* tokenRow = new QHBoxLayout;
    tokenRow->addWidget(token_, 1);
    tokenRow->addWidget(check_);
    form->addRow(tr("Token:"), tokenRow);
    form->addRow(QString(), owner_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(share_);
    layout->addLayout(form);
    layout->addWidget(state_);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(check_, &QPushButton::clicked, this, &ShareListensDialog::checkToken);
    connect(&sender_, &ListenSender::stateChanged, this, &ShareListensDialog::showState);
    showState();
}

bool ShareListensDialog::sharing() const
{
    return share_->isChecked();
}

QString ShareListensDialog::server() const
{
    return server_->text().trimmed();
}

QByteArray ShareListensDialog::token() const
{
    // Spaces picked up in pasting are cut, so a field of blanks counts as empty.
    return token_->text().trimmed().toUtf8();
}

void ShareListensDialog::checkToken()
{
    const QUrl server = LyricsLookup::serverNamed(this->server());
    // Both early returns come before the button is disabled, so it stays usable after a bad
    // address or a missing token.
    if (server.isEmpty()) {
        owner_->setText(tr("\"%1\" is no web address").arg(this->server()));
        return;
    }
    if (token().isEmpty()) {
        owner_->setText(tr("Type your token first"));
        return;
    }
    owner_->setText(tr("Checking…"));
    // Off until the answer comes, so that one check runs at a time.
    check_->setEnabled(false);
    sender_.validate(server, token(), [this](bool ok, const QString& user, const QString& error) {
        check_->setEnabled(true);
        // A refused token leaves user_ alone: user() goes on naming the owner accepted last, or
        // the one passed to the constructor.
        if (ok)
            user_ = user;
        owner_->setText(ok ? tr("The token of %1").arg(user)
                           : tr("Not a token this server takes: %1").arg(error));
    });
}

void ShareListensDialog::showState()
{
    // The count given to tr() also picks the plural form in a translation. Further lines are added
    // only when there is something to tell: 3 waiting, 1 refused and no error make two lines.
    QString text = tr("%n listen(s) waiting to be sent", nullptr, sender_.waitingCount());
    if (sender_.rejectedCount() > 0)
        text +=
            u'\n' + tr("%n refused by the server, kept aside", nullptr, sender_.rejectedCount());
    if (!sender_.lastError().isEmpty())
        text += u'\n' + tr("Last error: %1").arg(sender_.lastError());
    state_->setText(text);
}
