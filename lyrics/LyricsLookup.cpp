#include "LyricsLookup.h"

#include <QDateTime>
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
    inFlight_ = false;
    if (http_)
        http_->abort();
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
    lastSentMs_ = now;
    if (!http_) {
        // Loaded at the first request: a player that never asks carries none
        // of the network library.
        QString why;
        http_ = loadHttpGet(&why);
        if (!http_) {
            qWarning("Orvel: the lyrics lookup could not be loaded: %s", qPrintable(why));
            // Told as an answer is, after find() has returned the query's number.
            inFlight_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    inFlight_ = false;
                    if (queue_.empty())
                        return;
                    fail(tr("Looking up lyrics online is not installed with this copy of Orvel"));
                    sendNext();
                },
                Qt::QueuedConnection);
            return;
        }
    }
    inFlight_ = true;
    http_->get({url, QByteArray(kUserAgent), kTimeoutMs, kLargestAnswer},
               [this](const HttpAnswer& answer) { onAnswer(answer); });
}

void LyricsLookup::onAnswer(const HttpAnswer& answer)
{
    inFlight_ = false;
    const int status = answer.status;
    Pending& pending = queue_.front();
    if (answer.tooLarge) {
        finish({});
    } else if (status == 503) {
        const qint64 wait = retryAfterSeconds(answer.retryAfter);
        notBeforeMs_ = clock_.elapsed() + qMax<qint64>(wait, 0) * 1000;
        if (wait < 0 || wait > kLongestRetryWaitS || ++pending.busyAnswers >= kBusyAnswers)
            fail(tr("The lyrics server is busy"));
    } else if (status == 0 || status >= 500) {
        fail(answer.timedOut ? tr("The lyrics server did not answer in time")
                             : tr("The lyrics server cannot be reached: %1").arg(answer.error));
    } else if (status == 404 && !pending.searching) {
        pending.searching = true;
    } else if (status != 200 || !answer.contentType.toLower().startsWith("application/json")) {
        finish({});
    } else {
        const std::optional<OnlineLyrics> found =
            pending.searching ? lyricsFromSearch(answer.body, pending.query.durationSeconds)
                              : lyricsFromRecord(answer.body);
        if (found && found->kind == OnlineLyrics::Kind::Missing && !pending.searching)
            pending.searching = true; // a record without lyrics: others may have them
        else
            finish(found.value_or(OnlineLyrics{}));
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
