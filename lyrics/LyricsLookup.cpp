// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricsLookup.h"

#include "RetryAfter.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <algorithm>

namespace
{
constexpr int kSpacingMs = 1000;  // at most one request a second
constexpr int kTimeoutMs = 10000; // from the request to the answer's last byte
constexpr qint64 kLargestAnswer = 1 << 20;
constexpr qint64 kLongestRetryWaitS = 60; // a query waits this long for a busy server
constexpr int kBusyAnswers = 3;           // and for one busy this often
const char* const kUserAgent = "Orvel/" ORVEL_VERSION " (" ORVEL_HOMEPAGE ")";

// LRCLIB's 404 for a track it does not know, as opposed to a path it does
// not serve (another server, a proxy's page).
bool saysTrackNotFound(const HttpAnswer& answer)
{
    // A body that is not JSON parses to an empty object, whose name is empty, so a plain error
    // page does not count as an unknown track.
    const QJsonObject body = QJsonDocument::fromJson(answer.body).object();
    return body.value(QLatin1String("name")).toString() == QLatin1String("TrackNotFound");
}

bool isJson(const HttpAnswer& answer)
{
    return answer.contentType.toLower().startsWith("application/json");
}
} // namespace

QByteArray lyricsUserAgent()
{
    return QByteArray(kUserAgent);
}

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

QUrl LyricsLookup::serverNamed(const QString& setting)
{
    const QString text = setting.trimmed();
    // A setting without a scheme is taken as http, so a bare host name works; another scheme, such
    // as ftp, gives the empty QUrl that sendNext() refuses.
    const QUrl url(text.contains(QLatin1String("://")) ? text : QStringLiteral("http://") + text,
                   QUrl::StrictMode);
    const bool usable =
        url.isValid() && !url.host().isEmpty() &&
        (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
    return usable ? url : QUrl();
}

// Queues a query that asks for the exact record first and turns to the search when that has none.
// The outcome comes as found() or failed() with the returned id. Nothing is sent here while a
// request is out or the timer runs, since both lead back to sendNext().
quint64 LyricsLookup::find(const LyricsQuery& query)
{
    Pending pending;
    pending.id = ++lastId_;
    pending.query = query;
    queue_.push_back(std::move(pending));
    if (!inFlight_ && !nextRequest_.isActive())
        sendNext();
    return lastId_;
}

quint64 LyricsLookup::search(const LyricsQuery& query)
{
    Pending pending;
    pending.id = ++lastId_;
    pending.query = query;
    pending.listing = true;
    // The exact signature only when every part of it is given.
    pending.searching = query.title.isEmpty() || query.artist.isEmpty() || query.album.isEmpty() ||
                        query.durationSeconds <= 0;
    queue_.push_back(std::move(pending));
    if (!nextRequest_.isActive())
        sendNext();
    return lastId_;
}

// Cancelled queries get no signal at all. The times of the last request and of a server's hold
// stay, so a query made right after this still waits its turn.
void LyricsLookup::cancelAll()
{
    queue_.clear();
    inFlight_ = false;
    if (http_)
        http_->abort();
}

// Fails the queue from the event loop, so that find() and search() have returned their id before
// failed() names it. inFlight_ is set meanwhile to keep sendNext() from starting anything.
void LyricsLookup::failAllLater(const QString& reason)
{
    inFlight_ = true;
    QMetaObject::invokeMethod(
        this,
        [this, reason] {
            inFlight_ = false;
            while (!queue_.empty())
                fail(reason);
        },
        Qt::QueuedConnection);
}

// Sends the request for the front query, which stays in the queue until it is finished or failed.
// An answer that calls for another request therefore only changes that query's state, and the next
// call here asks again.
void LyricsLookup::sendNext()
{
    if (inFlight_ || queue_.empty())
        return;
    if (serverNamed(server_.toString()).isEmpty()) {
        failAllLater(tr("No lyrics are looked up online: the lyrics server in the settings is "
                        "no web address"));
        return;
    }
    const qint64 now = clock_.elapsed();
    // A hold longer than a minute fails the whole queue at once instead of keeping it waiting. The
    // time is rounded up to whole seconds: 61001 ms are told as 62 s.
    if (notBeforeMs_ - now > kLongestRetryWaitS * 1000) {
        failAllLater(heldFor((notBeforeMs_ - now + 999) / 1000));
        return;
    }
    // The later of the two limits counts: last sent at 5000 and now 5300 gives a wait of 700 ms,
    // but 3700 ms if the server holds us until 9000. A negative lastSentMs_ means nothing was sent
    // yet.
    const qint64 allowed = qMax(lastSentMs_ < 0 ? now : lastSentMs_ + kSpacingMs, notBeforeMs_);
    if (allowed > now) {
        nextRequest_.start(int(allowed - now));
        return;
    }
    const Pending& pending = queue_.front();
    QUrlQuery fields;
    fields.addQueryItem(QStringLiteral("track_name"), pending.query.title);
    fields.addQueryItem(QStringLiteral("artist_name"), pending.query.artist);
    // The exact request carries every field, even an empty album; the search leaves an empty album
    // out and takes no duration, which serves later to choose among its results.
    if (!pending.searching || !pending.query.album.isEmpty())
        fields.addQueryItem(QStringLiteral("album_name"), pending.query.album);
    if (!pending.searching)
        fields.addQueryItem(QStringLiteral("duration"),
                            QString::number(pending.query.durationSeconds));
    QUrl url = server_;
    QString path = url.path();
    // Without this a server path "/lrc/" would become "/lrc//api/get".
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
            failAllLater(tr("Looking up lyrics online is not installed with this copy of Orvel"));
            return;
        }
    }
    // Set before get(), because the answer's handler is what clears it.
    inFlight_ = true;
    HttpRequest request;
    request.url = url;
    request.userAgent = QByteArray(kUserAgent);
    request.timeoutMs = kTimeoutMs;
    request.largestBody = kLargestAnswer;
    http_->get(request, [this, url](const HttpAnswer& answer) {
        if (!answer.error.isEmpty()) // the address is for the log, not the line
            qWarning("Orvel: lyrics lookup %s: %s", url.toEncoded().constData(),
                     qPrintable(answer.error));
        onAnswer(answer);
    });
}

// Either ends the front query through finish(), finishList() or fail(), or leaves it in place,
// changed, for sendNext() to ask again. pending refers into the queue, so it must not be used once
// one of those three has taken the query off.
void LyricsLookup::onAnswer(const HttpAnswer& answer)
{
    inFlight_ = false;
    const int status = answer.status;
    Pending& pending = queue_.front();
    if (answer.tooLarge) {
        fail(tr("The lyrics server's answer is too large"));
    } else if (answer.timedOut) {
        fail(tr("The lyrics server did not answer in time"));
    } else if (answer.redirectedAway || (status >= 300 && status < 400)) {
        fail(tr("The lyrics server sent the request to another address, which is not followed"));
    } else if (status == 0) {
        fail(tr("The lyrics server cannot be reached"));
    } else if (status == 429 || status == 503) {
        onBusy(pending, answer.retryAfter);
    } else if (status == 404 && saysTrackNotFound(answer)) {
        // An unknown track ends a search, with the exact record if a listing already has one;
        // after an exact request it only moves the query on to the search.
        if (pending.searching && pending.listing)
            finishList(std::move(pending.records));
        else if (pending.searching)
            finish({});
        else
            pending.searching = true;
    } else if (status == 200 && pending.listing && answer.error.isEmpty()) {
        if (!pending.searching) {
            const std::optional<LyricsRecord> record =
                isJson(answer) ? recordFromGet(answer.body) : std::nullopt;
            if (!record) {
                fail(tr("The lyrics server's answer cannot be read"));
            } else {
                pending.records.push_back(*record);
                pending.searching = true;
            }
        } else if (const std::optional<std::vector<LyricsRecord>> found =
                       isJson(answer) ? recordsFromSearch(answer.body) : std::nullopt) {
            // The exact record stays and the search's repeats are skipped by id: 7 followed by 7
            // and 9 gives 7 and 9.
            std::vector<LyricsRecord> records = std::move(pending.records);
            for (const LyricsRecord& record : *found) {
                if (std::none_of(records.begin(), records.end(),
                                 [&](const LyricsRecord& kept) { return kept.id == record.id; }))
                    records.push_back(record);
            }
            finishList(std::move(records));
        } else {
            fail(tr("The lyrics server's answer cannot be read"));
        }
    } else if (status != 200) {
        fail(tr("The lyrics server answered with an error (%1)").arg(status));
    } else if (!answer.error.isEmpty()) {
        // Listings reach this too: their branch above takes a 200 only when the answer came
        // without an error.
        fail(tr("The lyrics server's answer was cut off"));
    } else {
        const std::optional<OnlineLyrics> found =
            !isJson(answer)     ? std::nullopt
            : pending.searching ? lyricsFromSearch(answer.body, pending.query.durationSeconds)
                                : lyricsFromRecord(answer.body);
        // No value means an unreadable answer, while Missing is a readable one without lyrics.
        // From the search, Missing is final and goes out through found().
        if (!found)
            fail(tr("The lyrics server's answer cannot be read"));
        else if (found->kind == OnlineLyrics::Kind::Missing && !pending.searching)
            pending.searching = true; // a record without lyrics: others may have them
        else
            finish(*found);
    }
    sendNext();
}

// Without a usable wait time the query fails at once. Asked to wait 30 s, it stays at the front
// and is sent again after that, until its third busy answer fails it. Asked for 600 s, it fails
// now, and the sendNext() that follows fails the rest of the queue.
void LyricsLookup::onBusy(Pending& pending, const QByteArray& retryAfter)
{
    const std::optional<qint64> asked =
        retryAfterSeconds(retryAfter, QDateTime::currentDateTimeUtc());
    if (!asked) {
        fail(tr("The lyrics server is busy"));
        return;
    }
    const qint64 hold = qMin(*asked, kLongestHoldSeconds);
    notBeforeMs_ = clock_.elapsed() + hold * 1000;
    if (hold > kLongestRetryWaitS) {
        fail(heldFor(hold));
    } else if (++pending.busyAnswers >= kBusyAnswers) {
        fail(tr("The lyrics server is busy"));
    }
}

QString LyricsLookup::heldFor(qint64 seconds)
{
    // Rounded up, so that nobody is told too short a wait: 60 s is one minute, 61 s is two.
    const qint64 minutes = (seconds + 59) / 60;
    return minutes <= 1 ? tr("The lyrics server is busy: lyrics are looked up again in a minute")
                        : tr("The lyrics server is busy: lyrics are looked up again in %1 minutes")
                              .arg(minutes);
}

void LyricsLookup::finish(const OnlineLyrics& lyrics)
{
    // The id is copied and the query removed before the signal, so that a slot may call find() or
    // cancelAll() without disturbing the query being reported.
    const quint64 id = queue_.front().id;
    queue_.pop_front();
    emit found(id, lyrics);
}

void LyricsLookup::finishList(std::vector<LyricsRecord> records)
{
    const Pending pending = queue_.front();
    queue_.pop_front();
    // Sorted before the cut, so that the 20 records kept are the best fits for the track's length.
    sortByFit(records, pending.query.durationSeconds);
    if (records.size() > 20)
        records.resize(20);
    emit listed(pending.id, records);
}

void LyricsLookup::fail(const QString& reason)
{
    const quint64 id = queue_.front().id;
    queue_.pop_front();
    emit failed(id, reason);
}
