#include "LyricsLookup.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace
{
constexpr int kSpacingMs = 1000;  // at most one request a second
constexpr int kTimeoutMs = 10000; // an answer that takes longer is none
constexpr qint64 kLargestAnswer = 1 << 20;
constexpr int kLongestRetryWaitS = 60; // a busy server asking more is given up on
constexpr int kBusyAnswers = 3;        // and one busy this often
const char* const kUserAgent = "Orvel/" ORVEL_VERSION " (" ORVEL_HOMEPAGE ")";

// Retry-After in seconds, or as an HTTP date; -1 when neither.
qint64 retryAfterSeconds(const QByteArray& value)
{
    bool number = false;
    const qint64 seconds = value.trimmed().toLongLong(&number);
    if (number)
        return qMax<qint64>(0, seconds);
    const QDateTime when =
        QDateTime::fromString(QString::fromLatin1(value.trimmed()), Qt::RFC2822Date);
    return when.isValid() ? qMax<qint64>(0, QDateTime::currentDateTimeUtc().secsTo(when)) : -1;
}
} // namespace

LyricsLookup::LyricsLookup(QObject* parent) : QObject(parent), server_(defaultServer())
{
    clock_.start();
    nextRequest_.setSingleShot(true);
    connect(&nextRequest_, &QTimer::timeout, this, &LyricsLookup::sendNext);
}

LyricsLookup::~LyricsLookup()
{
    cancelAll();
}

quint64 LyricsLookup::find(const LyricsQuery& query)
{
    queue_.push_back({++lastId_, query});
    if (!inFlight_ && !nextRequest_.isActive())
        sendNext();
    return lastId_;
}

void LyricsLookup::cancelAll()
{
    queue_.clear();
    if (QNetworkReply* reply = std::exchange(inFlight_, nullptr)) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void LyricsLookup::sendNext()
{
    if (inFlight_ || queue_.empty())
        return;
    const qint64 now = clock_.elapsed();
    const qint64 allowed = qMax(lastSentMs_ < 0 ? now : lastSentMs_ + kSpacingMs, notBeforeMs_);
    if (allowed > now) {
        nextRequest_.start(int(allowed - now));
        return;
    }
    const Pending& pending = queue_.front();
    QUrlQuery fields;
    fields.addQueryItem(QStringLiteral("track_name"), pending.query.title);
    fields.addQueryItem(QStringLiteral("artist_name"), pending.query.artist);
    if (!pending.searching || !pending.query.album.isEmpty())
        fields.addQueryItem(QStringLiteral("album_name"), pending.query.album);
    if (!pending.searching)
        fields.addQueryItem(QStringLiteral("duration"),
                            QString::number(pending.query.durationSeconds));
    QUrl url = server_;
    QString path = url.path();
    if (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path +
                (pending.searching ? QStringLiteral("/api/search") : QStringLiteral("/api/get")));
    url.setQuery(fields);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray(kUserAgent));
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    lastSentMs_ = now;
    if (!network_) {
        // Made at the first request: a player that never asks carries none
        // of the request machinery (about 0.4 MB resident).
        network_ = new QNetworkAccessManager(this);
        connect(network_, &QNetworkAccessManager::finished, this, &LyricsLookup::onFinished);
    }
    inFlight_ = network_->get(request);
    // A body larger than any lyrics is not waited for.
    connect(inFlight_, &QNetworkReply::downloadProgress, this,
            [reply = inFlight_](qint64 received, qint64 total) {
                if (received > kLargestAnswer || total > kLargestAnswer) {
                    reply->setProperty("tooLarge", true);
                    reply->abort();
                }
            });
}

void LyricsLookup::onFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply != inFlight_)
        return; // cancelled
    inFlight_ = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body =
        reply->bytesAvailable() <= kLargestAnswer ? reply->readAll() : QByteArray();
    const bool tooLarge = reply->property("tooLarge").toBool();
    Pending& pending = queue_.front();
    if (tooLarge) {
        finish({});
    } else if (status == 503) {
        const qint64 wait = retryAfterSeconds(reply->rawHeader("Retry-After"));
        notBeforeMs_ = clock_.elapsed() + qMax<qint64>(wait, 0) * 1000;
        if (wait < 0 || wait > kLongestRetryWaitS || ++pending.busyAnswers >= kBusyAnswers)
            fail(tr("The lyrics server is busy"));
    } else if (status == 0 || status >= 500) {
        fail(reply->error() == QNetworkReply::OperationCanceledError ||
                     reply->error() == QNetworkReply::TimeoutError
                 ? tr("The lyrics server did not answer in time")
                 : tr("The lyrics server cannot be reached: %1").arg(reply->errorString()));
    } else if (status == 404 && !pending.searching) {
        pending.searching = true;
    } else if (status != 200 ||
               !reply->header(QNetworkRequest::ContentTypeHeader)
                    .toString()
                    .startsWith(QLatin1String("application/json"), Qt::CaseInsensitive)) {
        finish({});
    } else {
        const std::optional<OnlineLyrics> answer =
            pending.searching ? lyricsFromSearch(body, pending.query.durationSeconds)
                              : lyricsFromRecord(body);
        if (answer && answer->kind == OnlineLyrics::Kind::Missing && !pending.searching)
            pending.searching = true; // a record without lyrics: others may have them
        else
            finish(answer.value_or(OnlineLyrics{}));
    }
    sendNext();
}

void LyricsLookup::finish(const OnlineLyrics& lyrics)
{
    const quint64 id = queue_.front().id;
    queue_.pop_front();
    emit found(id, lyrics);
}

void LyricsLookup::fail(const QString& reason)
{
    const quint64 id = queue_.front().id;
    queue_.pop_front();
    emit failed(id, reason);
}
