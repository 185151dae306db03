// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListenSender.h"

#include "lyrics/HttpGet.h"
#include "lyrics/LyricsLookup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <algorithm>

namespace
{
// Talks to the server through three clients, for batches, for what plays now and for token checks,
// so that none drops another's request. Queued listens go out by way of sendWaiting(), which holds
// back while a batch request or the retry timer is pending, then hands a batch still marked to
// reconcile() and otherwise calls sendBatch(). An answer leads to more sending, to failed(), whose
// timer comes back to sendWaiting(), or with 401 to a stop. busy_, refused_ and the timer are
// shared without a lock, so calls and answers have to come on one thread.
constexpr int kTimeoutMs = 30000;
constexpr qint64 kLargestAnswer = 4 * 1024 * 1024;

HttpRequest requestFor(const QUrl& url, const QByteArray& token)
{
    HttpRequest request;
    request.url = url;
    request.userAgent = lyricsUserAgent();
    request.timeoutMs = kTimeoutMs;
    request.largestBody = kLargestAnswer;
    request.headers.push_back({"Authorization", "Token " + token});
    return request;
}

HttpRequest postOf(const QUrl& url, const QByteArray& token, const QString& type,
                   const QJsonArray& payload)
{
    HttpRequest request = requestFor(url, token);
    request.post = true;
    request.bodyType = "application/json";
    request.body = QJsonDocument(QJsonObject{{QStringLiteral("listen_type"), type},
                                             {QStringLiteral("payload"), payload}})
                       .toJson(QJsonDocument::Compact);
    return request;
}

// What the server said went wrong: its JSON "error", else the status.
QString serverError(const HttpAnswer& answer)
{
    const QString said =
        QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("error")).toString();
    // Cut to 500 characters, since this text ends up in lastError() or in a .reason file.
    if (!said.isEmpty())
        return said.left(500);
    // Status 0 means that no HTTP answer came at all, so the client's own error is the best there
    // is.
    if (answer.status == 0)
        return answer.error.isEmpty() ? QStringLiteral("no answer") : answer.error;
    return QStringLiteral("HTTP %1").arg(answer.status);
}

// Reads a header's wait in whole seconds: "120" gives 120 and "86400" is held to 3600. Missing,
// negative or non-numeric text, such as the date form of Retry-After, gives -1, which callers take
// as no wait named. The cap also keeps the later product in milliseconds within an int.
qint64 secondsIn(const QByteArray& text)
{
    bool ok = false;
    const qint64 seconds = text.trimmed().toLongLong(&ok);
    return ok && seconds >= 0 ? qMin<qint64>(seconds, 3600) : -1;
}
} // namespace

ListenSender::ListenSender(ListenQueue queue, MakeHttp makeHttp, QObject* parent)
    : QObject(parent), queue_(std::move(queue)), makeHttp_(std::move(makeHttp))
{
    // Single shot, so the timer is no longer active when its slot runs; a repeating one would
    // still be, and sendWaiting() would return at once.
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, &ListenSender::sendWaiting);
}

ListenSender::~ListenSender() = default;

void ListenSender::setRetryMs(int first, int longest)
{
    firstRetryMs_ = first;
    longestRetryMs_ = longest;
}

void ListenSender::setAccount(std::optional<Account> account)
{
    account_ = std::move(account);
    refused_ = false;
    retryMs_ = 0;
    // A wait left from the former account would make sendWaiting() below return without sending.
    retry_.stop();
    if (!account_) {
        // Off: what is under way is dropped unanswered; a batch being sent
        // stays marked, and is looked for on the server before it goes again.
        if (sending_)
            sending_->abort();
        if (playing_)
            playing_->abort();
        // The aborted request will not answer, so nothing else would reset this and a later
        // account could never send.
        busy_ = false;
        return;
    }
    sendWaiting();
}

// Makes a client at its first use and keeps it. When that fails, the reason goes to lastError_ and
// null is returned; the next call tries again.
HttpGet* ListenSender::http(std::unique_ptr<HttpGet>& client)
{
    if (!client) {
        QString error;
        client = makeHttp_ ? makeHttp_(&error) : nullptr;
        if (!client)
            lastError_ = error;
    }
    return client.get();
}

// Joins path to the server's own path without doubling slashes: "/api/" and "/1/submit-listens"
// give "/api/1/submit-listens". Reads account_ unchecked, so callers must have made sure that
// there is one.
QUrl ListenSender::endpoint(const QString& path) const
{
    QUrl url = account_->server;
    QString base = url.path();
    while (base.endsWith(u'/'))
        base.chop(1);
    url.setPath(base + path);
    return url;
}

// Stays outside the queue and busy_: it may go out while a batch is under way, and a failure is
// neither retried nor reported.
void ListenSender::nowPlaying(const Listen& listen)
{
    if (!account_ || refused_)
        return;
    HttpGet* client = http(playing_);
    if (!client)
        return;
    Listen now = listen;
    now.listenedAt = 0;
    // Only ever the latest: a new track drops the last one's, unanswered.
    client->get(postOf(endpoint(QStringLiteral("/1/submit-listens")), account_->token,
                       QStringLiteral("playing_now"), QJsonArray{listenPayload(now)}),
                [](const HttpAnswer&) {});
}

void ListenSender::listened(const Listen& listen)
{
    QString reason;
    if (!queue_.add(listen, &reason)) {
        lastError_ = reason;
        emit notice(tr("A listen could not be kept: %1").arg(reason));
    }
    // Reached after a failed add() too, so the listens already on disk still get their turn.
    emit stateChanged();
    sendWaiting();
}

void ListenSender::sendWaiting()
{
    // The one gate for queued sending. Without the busy_ test a second call could send the same
    // files twice; without the timer test each new listen would cut a backoff or rate-limit wait
    // short.
    if (!account_ || refused_ || busy_ || retry_.isActive())
        return;
    const QStringList sending = queue_.sending();
    if (!sending.isEmpty()) {
        reconcile(sending);
        return;
    }
    sendBatch();
}

// Settles a marked batch by asking for the user's listens over the batch's time span, removing
// from the queue those the server holds and sending the rest as usual. The mark is cleared only
// after a 200, so a failed question is asked again at the next retry.
void ListenSender::reconcile(const QStringList& names)
{
    // The listens of the batch whose answer never came, as the server lists them.
    std::vector<ListenQueue::Waiting> waiting = queue_.waiting(kLargestBatch * 2);
    QHash<QString, Listen> sent;
    qint64 first = std::numeric_limits<qint64>::max();
    qint64 last = 0;
    for (const ListenQueue::Waiting& one : waiting) {
        // Marked names whose files are gone drop out here, so the span and the count cover just
        // what could still be sent twice.
        if (names.contains(one.name)) {
            sent.insert(one.name, one.listen);
            first = qMin(first, one.listen.listenedAt);
            last = qMax(last, one.listen.listenedAt);
        }
    }
    if (sent.isEmpty() || account_->userName.isEmpty()) {
        // Nothing of it is left, or no list to ask: sent again as any other.
        queue_.clearSending();
        sendBatch();
        return;
    }
    HttpGet* client = http(sending_);
    if (!client)
        return failed(lastError_);
    QUrl url = endpoint(QStringLiteral("/1/user/%1/listens")
                            .arg(QString::fromUtf8(QUrl::toPercentEncoding(account_->userName))));
    QUrlQuery query;
    // One second wider at each end, so listens at 1000 and 1600 lie strictly inside 999 to 1601,
    // and a single listen still gets a span that is not empty.
    query.addQueryItem(QStringLiteral("min_ts"), QString::number(first - 1));
    query.addQueryItem(QStringLiteral("max_ts"), QString::number(last + 1));
    // The 100 extra leave room for listens in the same span that came from elsewhere: 50 sent ask
    // for 150, and 950 or more ask for 1000.
    query.addQueryItem(QStringLiteral("count"),
                       QString::number(qMin(1000, int(sent.size()) + 100)));
    url.setQuery(query);
    busy_ = true;
    client->get(requestFor(url, account_->token), [this, sent](const HttpAnswer& answer) {
        busy_ = false;
        if (answer.status != 200)
            return failed(serverError(answer));
        // An answer without this list gives an empty array; nothing then counts as taken and the
        // whole batch goes again.
        const QJsonArray listed = QJsonDocument::fromJson(answer.body)
                                      .object()
                                      .value(QStringLiteral("payload"))
                                      .toObject()
                                      .value(QStringLiteral("listens"))
                                      .toArray();
        // Its identity: the track and when it began.
        QSet<QString> held;
        for (const QJsonValue& item : listed) {
            const std::optional<Listen> listen = listenFromPayload(item.toObject());
            if (listen)
                held.insert(QString::number(listen->listenedAt) + u'\n' + listen->artist + u'\n' +
                            listen->title);
        }
        QStringList taken;
        for (auto it = sent.begin(); it != sent.end(); ++it) {
            if (held.contains(QString::number(it->listenedAt) + u'\n' + it->artist + u'\n' +
                              it->title))
                taken << it.key();
        }
        queue_.remove(taken);
        queue_.clearSending();
        emit stateChanged();
        sendBatch();
    });
}

// Sends the oldest listens in one request, at most batchLimit_ of them. Called only once
// sendWaiting() or reconcile() has found no request under way and no batch left marked.
void ListenSender::sendBatch()
{
    std::vector<ListenQueue::Waiting> batch;
    for (ListenQueue::Waiting& one : queue_.waiting(batchLimit_)) {
        // Taken out before the request is built, since one listen too large would get the others
        // refused with it.
        if (one.bytes > kLargestListenBytes)
            queue_.setAside(one.name, QStringLiteral("larger than a server takes"));
        else
            batch.push_back(std::move(one));
    }
    if (batch.empty()) {
        emit stateChanged();
        return;
    }
    HttpGet* client = http(sending_);
    if (!client)
        return failed(lastError_);
    QStringList names;
    QJsonArray payload;
    for (const ListenQueue::Waiting& one : batch) {
        names << one.name;
        payload.append(listenPayload(one.listen));
    }
    QString reason;
    // The mark must be on disk before the request leaves: if the program stopped in between,
    // nothing would tell that these listens may have been taken. If it cannot be written, nothing
    // is sent.
    if (!queue_.markSending(names, &reason))
        return failed(reason);
    busy_ = true;
    const QString type = names.size() == 1 ? QStringLiteral("single") : QStringLiteral("import");
    client->get(
        postOf(endpoint(QStringLiteral("/1/submit-listens")), account_->token, type, payload),
        [this, names](const HttpAnswer& answer) {
            busy_ = false;
            if (answer.status == 200) {
                // Files first, then the mark. Stopping between the two leaves a mark without
                // files, which reconcile() just clears; the other way round, listens already taken
                // would look new and be sent again.
                queue_.remove(names);
                queue_.clearSending();
                batchLimit_ = kLargestBatch;
                succeeded();
                // The window's requests are used up: wait for the next.
                const qint64 resetIn = secondsIn(answer.rateLimitResetIn);
                if (answer.rateLimitRemaining.trimmed() == "0" && resetIn > 0)
                    retry_.start(int(resetIn * 1000));
                else
                    sendWaiting();
                return;
            }
            // An answer says it was not taken; without one, it may have been.
            if (answer.status != 0)
                queue_.clearSending();
            if (answer.status == 401) {
                // Set without a retry: sendWaiting() and nowPlaying() return early until
                // setAccount() resets it.
                refused_ = true;
                lastError_ =
                    tr("The listens server does not take the token: %1").arg(serverError(answer));
                emit notice(lastError_);
                emit stateChanged();
                return;
            }
            if (answer.status == 400) {
                if (names.size() == 1) {
                    queue_.setAside(names.front(), serverError(answer));
                    emit stateChanged();
                    sendWaiting();
                } else {
                    // Halves by what was really sent: 1000, 500, 250, 125, 62, 31, 15, 7, 3, 1. At
                    // 1 the refused listen is known and goes aside, and the limit stays small
                    // until a 200 restores it.
                    batchLimit_ = qMax(1, int(names.size()) / 2);
                    sendWaiting();
                }
                return;
            }
            qint64 waitMs = -1;
            if (answer.status == 429 || answer.status == 503) {
                qint64 seconds = secondsIn(answer.rateLimitResetIn);
                if (seconds < 0)
                    seconds = secondsIn(answer.retryAfter);
                // Even a wait of 0 seconds becomes 100 ms, so the server is not asked again in a
                // tight loop.
                if (seconds >= 0)
                    waitMs = qMax<qint64>(seconds * 1000, 100);
            }
            failed(serverError(answer), waitMs);
        });
}

void ListenSender::succeeded()
{
    retryMs_ = 0;
    lastError_.clear();
    emit stateChanged();
}

// Starts the only timed way back to sendWaiting(). A wait named by the server is used as it is and
// leaves the backoff where it was; a negative one takes the next backoff step.
void ListenSender::failed(const QString& error, qint64 waitMs)
{
    lastError_ = error;
    // The server's own word on when to come back, else a backoff.
    if (waitMs < 0) {
        // With the default settings the waits are 5, 10, 20, 40, 80, 160, 320 and 640 s, then 900
        // s each time, until a success or setAccount() sets the step back to 0.
        retryMs_ = retryMs_ == 0 ? firstRetryMs_ : qMin(retryMs_ * 2, longestRetryMs_);
        waitMs = retryMs_;
    }
    retry_.start(int(waitMs));
    emit stateChanged();
}

void ListenSender::validate(const QUrl& server, const QByteArray& token,
                            std::function<void(bool, const QString&, const QString&)> done)
{
    // One at a time: a new one drops the last, unanswered.
    HttpGet* client = http(validating_);
    // Here done runs before validate() returns; otherwise it runs when the answer comes.
    if (!client)
        return done(false, {}, lastError_);
    // Built from the argument and not by endpoint(), because the token may be checked before any
    // account is set.
    QUrl url = server;
    QString base = url.path();
    while (base.endsWith(u'/'))
        base.chop(1);
    url.setPath(base + QStringLiteral("/1/validate-token"));
    client->get(requestFor(url, token), [done](const HttpAnswer& answer) {
        const QJsonObject said = QJsonDocument::fromJson(answer.body).object();
        // A 200 alone is not enough: the server can answer 200 with valid false, and its message
        // is then the reason.
        if (answer.status == 200 && said.value(QStringLiteral("valid")).toBool())
            done(true, said.value(QStringLiteral("user_name")).toString(), {});
        else
            done(false, {},
                 answer.status == 200
                     ? said.value(QStringLiteral("message")).toString(QStringLiteral("not valid"))
                     : serverError(answer));
    });
}
