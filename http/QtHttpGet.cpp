#include "QtHttpGet.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

QtHttpGet::QtHttpGet() : network_(new QNetworkAccessManager(this))
{
    connect(network_, &QNetworkAccessManager::finished, this, &QtHttpGet::onFinished);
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
    sent.setTransferTimeout(request.timeoutMs);
    sent.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                      QNetworkRequest::NoLessSafeRedirectPolicy);
    answered_ = std::move(answered);
    largestBody_ = request.largestBody;
    inFlight_ = network_->get(sent);
    // A body larger than allowed is not waited for.
    connect(inFlight_, &QNetworkReply::downloadProgress, this,
            [reply = inFlight_, largest = request.largestBody](qint64 received, qint64 total) {
                if (received > largest || total > largest) {
                    reply->setProperty("tooLarge", true);
                    reply->abort();
                }
            });
}

void QtHttpGet::abort()
{
    answered_ = nullptr;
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
    inFlight_ = nullptr;
    HttpAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.tooLarge = reply->property("tooLarge").toBool();
    answer.timedOut = reply->error() == QNetworkReply::OperationCanceledError ||
                      reply->error() == QNetworkReply::TimeoutError;
    if (reply->error() != QNetworkReply::NoError)
        answer.error = reply->errorString();
    answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLatin1();
    answer.retryAfter = reply->rawHeader("Retry-After");
    if (!answer.tooLarge && reply->isOpen() && reply->bytesAvailable() <= largestBody_)
        answer.body = reply->readAll();
    if (auto answered = std::exchange(answered_, nullptr))
        answered(answer);
}
