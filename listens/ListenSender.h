// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ListenQueue.h"

#include <QObject>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class HttpGet;

// Sends listens to a ListenBrainz server (or one that speaks its API):
// what plays now as it starts, and each listen from the queue on disk,
// oldest first, in batches, each removed only once the server has said 200
// for it. A server away, busy (429, 503) or failing waits with backoff,
// its rate-limit headers honoured; a batch whose answer never came is sent
// again only for the listens the server's own list of the user's listens
// does not hold. 401: told once, sending stops, the queue kept. 400 for a
// batch: halved until the listen the server refuses is alone, which then
// waits aside with the server's reason. Without an account nothing is sent
// and no connection is made.
class ListenSender : public QObject
{
    Q_OBJECT
public:
    static QString defaultServer() { return QStringLiteral("https://api.listenbrainz.org"); }
    // The server takes at most this many a request, and so many bytes a listen.
    static constexpr int kLargestBatch = 1000;
    static constexpr qsizetype kLargestListenBytes = 10240;

    struct Account {
        QUrl server;
        QByteArray token;
        QString userName; // whose listens the server lists
    };
    using MakeHttp = std::function<std::unique_ptr<HttpGet>(QString* error)>;

    ListenSender(ListenQueue queue, MakeHttp makeHttp, QObject* parent = nullptr);
    ~ListenSender() override;

    // None: sharing is off, or no token is at hand; what waits stays.
    void setAccount(std::optional<Account> account);
    bool hasAccount() const { return account_.has_value(); }
    void nowPlaying(const Listen& listen);
    // Into the queue first, then sent.
    void listened(const Listen& listen);
    void sendWaiting();

    int waitingCount() const { return queue_.count(); }
    int rejectedCount() const { return queue_.rejectedCount(); }
    QString lastError() const { return lastError_; }
    bool isStopped() const { return refused_; }
    ListenQueue& queue() { return queue_; }
    // The first wait after a failure, doubled each time up to the longest.
    void setRetryMs(int first, int longest);

    // Asks the server whose token it is: ok and the user's name, or why not.
    void validate(const QUrl& server, const QByteArray& token,
                  std::function<void(bool ok, const QString& user, const QString& error)> done);

signals:
    // The count waiting, or the last error, changed.
    void stateChanged();
    // Said once to the user (a wrong token, a listen that could not be kept).
    void notice(const QString& message);

private:
    HttpGet* http(std::unique_ptr<HttpGet>& client);
    void reconcile(const QStringList& names);
    void sendBatch();
    void failed(const QString& error, qint64 waitMs = -1);
    void succeeded();
    QUrl endpoint(const QString& path) const;

    ListenQueue queue_;
    MakeHttp makeHttp_;
    std::optional<Account> account_;
    std::unique_ptr<HttpGet> sending_;
    std::unique_ptr<HttpGet> playing_;
    std::unique_ptr<HttpGet> validating_;
    bool busy_ = false;
    bool refused_ = false; // 401: nothing more until the account changes
    int batchLimit_ = kLargestBatch;
    int firstRetryMs_ = 5000;
    int longestRetryMs_ = 15 * 60 * 1000;
    int retryMs_ = 0;
    QTimer retry_;
    QString lastError_;
};
