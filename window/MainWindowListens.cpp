// SPDX-License-Identifier: GPL-3.0-or-later
// Listens shared with a ListenBrainz server: "Share listens…", what plays
// now told as it starts, each track heard long enough kept and sent.
#include "listens/ListenSender.h"
#include "listens/TokenStore.h"
#include "lyrics/HttpGet.h"
#include "lyrics/LyricsLookup.h"
#include "settings/SettingsLocation.h"
#include "window/MainWindow.h"
#include "window/ShareListensDialog.h"

#include <QDateTime>

// Tells a listening server what plays and what was heard, through one ListenSender that stays
// while sharing is turned on and off. connectListens makes the sender and the token store, so it
// has to run before the methods that use them. Each track change notes a start time and, when
// sharing, the ids that both the now-playing message and the later listen carry. startListens
// gives the sender an account or takes it away, and runs again after the sharing dialog is
// accepted.
void MainWindow::makeListensActions()
{
    shareListensAction = makeAction(tr("Share listens…"), {});
}

void MainWindow::connectListens()
{
    bind(shareListensAction, &QAction::triggered, &MainWindow::chooseListenSharing);
    // Made at once but idle: no connection until sharing is on with a token.
    listens_ =
        std::make_unique<ListenSender>(ListenQueue(queueStateFolder() + QStringLiteral("/listens")),
                                       [](QString* error) { return loadHttpGet(error); });
    tokens_ = platform_.makeTokenStore ? platform_.makeTokenStore()
                                       : std::make_unique<SecretServiceTokenStore>();
    connect(listens_.get(), &ListenSender::notice, this, &MainWindow::showNotice);
    connect(player_.get(), &Player::trackChanged, this, [this] {
        // Taken even with sharing off: turned on in mid-track, the listen still has its true
        // start, only without ids.
        listenStartedAt_ = QDateTime::currentSecsSinceEpoch();
        // Emptied before the early return, so that the last track's ids cannot end up on this one.
        playingIds_ = {};
        if (!listenSettings_.share)
            return;
        // Read once a track: now playing and its listen both name them.
        playingIds_ = readMusicBrainzIds(player_->currentTrack().span.path);
        if (const std::optional<Listen> now = listenOfPlaying(nullptr))
            listens_->nowPlaying(*now);
    });
}

std::optional<Listen> MainWindow::listenOfPlaying(QString* skipped) const
{
    const Track& track = player_->currentTrack();
    Track named = track;
    // A negative length is an unknown one; the player's is filled in on the copy, and the playing
    // track stays as it is.
    if (named.lengthMs < 0)
        named.lengthMs = player_->length();
    return listenOf(named, playingIds_, listenStartedAt_, skipped);
}

void MainWindow::trackHeard()
{
    // Reached from connectLibrary's position handler, once heard_ says enough was heard. A track
    // of exactly shortestListenMs_ still counts.
    if (!listenSettings_.share || player_->length() < shortestListenMs_)
        return;
    QString skipped;
    const std::optional<Listen> listen = listenOfPlaying(&skipped);
    if (!listen) {
        // The now-playing call passes nullptr and skips such a track silently; the user is told
        // only here, where a listen is lost.
        showNotice(tr("Not shared as a listen: \"%1\" has %2")
                       .arg(player_->currentTitle(),
                            skipped == u"no artist" ? tr("no artist") : tr("no title")));
        return;
    }
    listens_->listened(*listen);
}

QUrl MainWindow::listensServer() const
{
    return LyricsLookup::serverNamed(
        listenSettings_.server.isEmpty() ? ListenSender::defaultServer() : listenSettings_.server);
}

void MainWindow::startListens()
{
    if (!listenSettings_.share) {
        listens_->setAccount(std::nullopt);
        return;
    }
    const QUrl server = listensServer();
    if (server.isEmpty()) {
        showNotice(tr("The listens server \"%1\" is no web address: listens wait to be sent")
                       .arg(listenSettings_.server));
        listens_->setAccount(std::nullopt);
        return;
    }
    // The answer may come after this method has returned, so server is captured by value.
    tokens_->read(server.toString(), [this, server](const QByteArray& token, const QString& why) {
        if (token.isEmpty()) {
            listens_->setAccount(std::nullopt);
            if (!why.isEmpty())
                showNotice(
                    tr("No token for the listens server: %1. Listens wait to be sent").arg(why));
            return;
        }
        if (!listenSettings_.user.isEmpty()) {
            listens_->setAccount(ListenSender::Account{server, token, listenSettings_.user});
            return;
        }
        // Whose token it is, once: the server's list of their listens is
        // what tells a batch that went unanswered from one never taken.
        listens_->validate(
            server, token, [this, server, token](bool ok, const QString& user, const QString&) {
                if (ok) {
                    listenSettings_.user = user;
                    guarded([this] { saveSettings(); });
                }
                // Set even when the check fails, then with the user name as stored, so a failed
                // check does not hold the account back.
                listens_->setAccount(ListenSender::Account{server, token, listenSettings_.user});
            });
    });
}

void MainWindow::chooseListenSharing()
{
    ShareListensDialog dialog(*listens_, listenSettings_.share, listenSettings_.server,
                              listenSettings_.user, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    listenSettings_.share = dialog.sharing();
    // The default server is stored as an empty name, which listensServer turns back into the
    // default.
    listenSettings_.server =
        dialog.server() == ListenSender::defaultServer() ? QString() : dialog.server();
    listenSettings_.user = dialog.user();
    saveSettings();
    const QByteArray token = dialog.token();
    const QUrl server = listensServer();
    // With no token typed there is nothing to write: startListens reads the one already in the
    // store.
    if (token.isEmpty() || server.isEmpty()) {
        startListens();
        return;
    }
    tokens_->write(server.toString(), token, [this](bool kept, const QString& why) {
        // Where it cannot be kept safely it is not kept at all.
        if (!kept)
            showNotice(tr("The token cannot be kept: no Secret Service answers (%1). Listens "
                          "wait until it can be")
                           .arg(why));
        // Only after the store has answered, as startListens reads the token back from it; run
        // earlier, it could find the old one.
        startListens();
    });
}
