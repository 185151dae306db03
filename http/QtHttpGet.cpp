// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtHttpGet.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

namespace
{
// What Qt's own thread may hold of a body before it is taken: the socket is
// not read further until it is.
constexpr qint64 kReadAhead = 64 * 1024;
constexpr int kMostRedirects = 3;

bool sameServer(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}
} // namespace

QtHttpGet::QtHttpGet() : network_(new QNetworkAccessManager(this))
{
    connect(network_, &QNetworkAccessManager::finished, this, &QtHttpGet::onFinished);
    deadline_.setSingleShot(true);
    deadline_.setTimerType(Qt::PreciseTimer); // a coarse one may end 5 % early
    connect(&deadline_, &QTimer::timeout, this, [this] { stop(&HttpAnswer::timedOut); });
}

QtHttpGet::~QtHttpGet()
{
    abort();
}

void QtHttpGet::get(const HttpRequest& request, std::function<void(const HttpAnswer&)> answered)
{
    abort();
    QNetworkRequest sent(request.url);
    sent.setHeader(QNetworkRequest::UserAgentHeader, request.userAgent);
    // Asked uncompressed: Qt inflates what it asked compressed ten megabytes
    // at a time before it checks the ratio, and lyrics are a few kilobytes.
    // A body compressed all the same is not inflated, and reads as no answer.
    sent.setRawHeader("Accept-Encoding", "identity");
    sent.setTransferTimeout(request.timeoutMs);
    sent.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      QNetworkRequest::UserVerifiedRedirectPolicy);
    sent.setMaximumRedirectsAllowed(kMostRedirects);
    answered_ = std::move(answered);
    answer_ = {};
    // Laid out once: a body grown step by step is copied at each step, and
    // both copies are resident while it is. Untouched pages cost nothing.
    answer_.body.reserve(request.largestBody);
    redirects_ = 0;
    asked_ = request.url;
    largestBody_ = request.largestBody;
    for (const auto& [name, value] : request.headers)
        sent.setRawHeader(name, value);
    if (request.post)
        sent.setHeader(QNetworkRequest::ContentTypeHeader, request.bodyType);
    QNetworkReply* reply = request.post ? network_->post(sent, request.body) : network_->get(sent);
    inFlight_ = reply;
    reply->setReadBufferSize(kReadAhead);
    deadline_.start(request.timeoutMs);
    connect(reply, &QNetworkReply::readyRead, this, &QtHttpGet::takeBody);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > largestBody_)
            stop(&HttpAnswer::tooLarge);
    });
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& to) {
        if (++redirects_ <= kMostRedirects && sameServer(asked_, reply->url().resolved(to)))
            emit reply->redirectAllowed();
        else
            stop(&HttpAnswer::redirectedAway);
    });
}

void QtHttpGet::takeBody()
{
    if (!inFlight_ || !inFlight_->isOpen())
        return;
    const QByteArray more = inFlight_->readAll();
    if (answer_.body.size() + more.size() > largestBody_) {
        stop(&HttpAnswer::tooLarge);
        return;
    }
    answer_.body += more;
}

void QtHttpGet::stop(bool HttpAnswer::*why)
{
    if (!inFlight_)
        return;
    answer_.*why = true;
    QNetworkReply* reply = inFlight_;
    reply->abort();
    // A reply that failed already (a body it could not inflate) sends no
    // second finished(): answered here, and a late one is dropped.
    if (inFlight_ == reply)
        onFinished(reply);
}

void QtHttpGet::abort()
{
    answered_ = nullptr;
    deadline_.stop();
    if (QNetworkReply* reply = std::exchange(inFlight_, nullptr)) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void QtHttpGet::onFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != inFlight_)
        return; // dropped
    takeBody();
    inFlight_ = nullptr;
    deadline_.stop();
    HttpAnswer answer = std::exchange(answer_, {});
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Qt's own transfer timeout ends the reply as cancelled, and may come a
    // moment before the deadline: both mean no answer in time. (Our own
    // stops say why before they cancel; abort() drops the reply unanswered.)
    if (reply->error() == QNetworkReply::TimeoutError ||
        (reply->error() == QNetworkReply::OperationCanceledError && !answer.tooLarge &&
         !answer.redirectedAway))
        answer.timedOut = true;
    if (reply->error() == QNetworkReply::TooManyRedirectsError ||
        reply->error() == QNetworkReply::InsecureRedirectError)
        answer.redirectedAway = true;
    // Qt 6.4 ends some redirect loops with no error and a status of 100.
    if (redirects_ > 0 && (answer.status < 200 || (answer.status >= 300 && answer.status < 400)))
        answer.redirectedAway = true;
    if (reply->error() != QNetworkReply::NoError)
        answer.error = reply->errorString();
    if (answer.tooLarge || answer.timedOut || answer.redirectedAway)
        answer.body.clear();
    answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLatin1();
    answer.retryAfter = reply->rawHeader("Retry-After");
    if (auto answered = std::exchange(answered_, nullptr))
        answered(answer);
}
