// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricsPublisher.h"

#include "LyricsLookup.h"
#include "LyricsParser.h"
#include "TimingSheet.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QThread>
#include <QUrl>

#include <cmath>

namespace
{
// Passed with each request as largestBody; an answer flagged tooLarge ends the publish through
// answerFault().
constexpr qint64 kLargestAnswer = 64 * 1024;

// A machine too slow for the server's challenges is told so, not kept at it.
constexpr int kMostReplacedChallenges = 3;

// The server's error for a token it does not take.
bool isTokenRefusal(const HttpAnswer& answer)
{
    if (answer.status != 400)
        return false;
    // A body that is not JSON gives an empty object and so two empty strings: no refusal is seen
    // in it, and the publish fails without another try.
    const QJsonObject error = QJsonDocument::fromJson(answer.body).object();
    const QString name = error.value(QLatin1String("name")).toString();
    const QString message = error.value(QLatin1String("message")).toString();
    return name.contains(QLatin1String("Token"), Qt::CaseInsensitive) ||
           message.contains(QLatin1String("token"), Qt::CaseInsensitive);
}
} // namespace

// Builds both forms in one pass over the parsed rows, in file order, not time order. A line led by
// two time tags gives two rows, so its words stand twice in each form. Text without time tags
// gives no rows and leaves both forms empty.
LyricsToPublish lyricsToPublish(const QString& lyricsFile, const QString& title,
                                const QString& artist, const QString& album, qint64 lengthMs)
{
    LyricsToPublish lyrics;
    lyrics.title = title;
    lyrics.artist = artist;
    lyrics.album = album;
    // Rounds to the nearest second: 215499 ms gives 215, 215500 ms gives 216.
    lyrics.durationSeconds = int((lengthMs + 500) / 1000);
    QStringList plain;
    QStringList synced;
    for (const LyricRow& row : parseLyrics(lyricsFile)) {
        // The row's time already has the file's offset applied, so no offset header goes with the
        // tags. A row without words stays here as a bare tag.
        synced << lyricsTimeTag(row.time) + row.words();
        // A line without words is the gap between two verses: one blank
        // line in the plain lyrics, none at their ends.
        if (!row.words().isEmpty() || (!plain.isEmpty() && !plain.last().isEmpty()))
            plain << row.words();
    }
    while (!plain.isEmpty() && plain.last().isEmpty())
        plain.removeLast();
    lyrics.plain = plain.join(u'\n');
    lyrics.synced = synced.join(u'\n');
    return lyrics;
}

// The bound also keeps llround() within what a qint64 holds; larger counts are shown with three
// significant digits.
QString hashCountText(double count)
{
    const QLocale locale;
    return count < 1e15 ? locale.toString(qint64(std::llround(count)))
                        : locale.toString(count, 'g', 3);
}

QString LyricsPublisher::workTime(double seconds)
{
    const double minutes = seconds / 60;
    const double hours = minutes / 60;
    const double days = hours / 24;
    const double years = days / 365.25;
    if (years >= 1e6)
        return tr("more than a million years");
    if (years >= 2)
        return tr("%n year(s)", nullptr, int(std::lround(years)));
    if (days >= 2)
        return tr("%n day(s)", nullptr, int(std::lround(days)));
    if (hours >= 2)
        return tr("%n hour(s)", nullptr, int(std::lround(hours)));
    if (minutes >= 1)
        return tr("%n minute(s)", nullptr, int(std::lround(minutes)));
    return tr("%n second(s)", nullptr, qMax(1, int(std::lround(seconds))));
}

QByteArray publishBody(const LyricsToPublish& lyrics)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("trackName"), lyrics.title},
                                     {QStringLiteral("artistName"), lyrics.artist},
                                     {QStringLiteral("albumName"), lyrics.album},
                                     {QStringLiteral("duration"), lyrics.durationSeconds},
                                     {QStringLiteral("plainLyrics"), lyrics.plain},
                                     {QStringLiteral("syncedLyrics"), lyrics.synced}})
        .toJson(QJsonDocument::Compact);
}

LyricsPublisher::LyricsPublisher(QObject* parent) : QObject(parent)
{
    connect(&work_, &ProofOfWork::solved, this, &LyricsPublisher::onSolved);
    workLimit_.setSingleShot(true);
    // Expected tries are an average, and an unlucky search needs more: roughly one in seven runs
    // past twice the average. Hence the limit lies above the longest work that onChallenge()
    // accepts.
    workLimit_.setInterval(std::chrono::milliseconds(2 * kLongestExpectedWorkMs));
    connect(&workLimit_, &QTimer::timeout, this, [this] {
        if (stage_ == Stage::Working)
            fail(tr("No nonce was found in %1: the work stopped there, and nothing was "
                    "published")
                     .arg(workTime(double(workLimit_.interval()) / 1000)));
    });
}

LyricsPublisher::~LyricsPublisher()
{
    cancel();
}

// Each publish runs askChallenge(), onChallenge(), the hash work, onSolved() and
// onPublishAnswer(). The two retry counts are reset only here, so they bound the whole run,
// however many challenges it takes. A run still going is dropped without failed() or published().
void LyricsPublisher::publish(const LyricsToPublish& lyrics)
{
    cancel();
    lyrics_ = lyrics;
    retried_ = false;
    replaced_ = 0;
    askChallenge();
}

void LyricsPublisher::cancel()
{
    // Answers carry the serial of their request: one sent under 4 is ignored once this makes it 5,
    // even if it still arrives after the abort.
    ++serial_;
    workLimit_.stop();
    work_.cancel();
    if (http_)
        http_->abort();
    setStage(Stage::Idle);
}

void LyricsPublisher::setStage(Stage stage)
{
    if (stage_ == stage)
        return;
    // Stored before the signal, so a slot that asks for the stage sees the new one.
    stage_ = stage;
    emit stageChanged(stage);
}

// The work is stopped and the stage is Idle before failed() goes out, so a slot may call publish()
// again from there.
void LyricsPublisher::fail(const QString& reason)
{
    workLimit_.stop();
    work_.cancel();
    setStage(Stage::Idle);
    emit failed(reason);
}

// Loads the HTTP part at first use. If that fails, http_ stays null and the next publish tries
// again; failed() is then emitted before publish() has returned.
void LyricsPublisher::post(const QString& path, const QByteArray& body, const QByteArray& token,
                           void (LyricsPublisher::*answered)(const HttpAnswer&))
{
    if (!http_) {
        QString why;
        http_ = loadHttpGet(&why);
        if (!http_) {
            fail(tr("Publishing is not installed with this copy of Orvel: %1").arg(why));
            return;
        }
    }
    HttpRequest request;
    request.url = QUrl(server_ + path);
    request.userAgent = lyricsUserAgent();
    request.timeoutMs = timeoutMs_;
    request.largestBody = kLargestAnswer;
    request.post = true;
    request.body = body;
    request.bodyType = "application/json";
    if (!token.isEmpty())
        request.headers.emplace_back("X-Publish-Token", token);
    const quint64 serial = serial_;
    http_->get(request, [this, serial, answered](const HttpAnswer& answer) {
        if (serial == serial_)
            (this->*answered)(answer);
    });
}

void LyricsPublisher::askChallenge()
{
    setStage(Stage::Asking);
    post(QStringLiteral("/api/request-challenge"), QByteArray(), QByteArray(),
         &LyricsPublisher::onChallenge);
}

// Empty means that a whole answer came, whatever its status: callers must still check that. The
// flags are looked at before status 0, so the more exact reason is the one told.
QString LyricsPublisher::answerFault(const HttpAnswer& answer) const
{
    if (answer.timedOut)
        return tr("The server %1 did not answer within %2 s").arg(server_).arg(timeoutMs_ / 1000.0);
    if (answer.tooLarge)
        return tr("The server %1 sent an answer too large to be one").arg(server_);
    if (answer.redirectedAway)
        return tr("The server %1 sent the request elsewhere").arg(server_);
    if (answer.status == 0)
        return tr("The server %1 cannot be reached: %2").arg(server_, answer.error);
    if (!answer.error.isEmpty())
        return tr("The server %1 gave no whole answer: %2").arg(server_, answer.error);
    return QString();
}

void LyricsPublisher::onChallenge(const HttpAnswer& answer)
{
    if (const QString fault = answerFault(answer); !fault.isEmpty()) {
        fail(fault);
        return;
    }
    if (answer.status != 200) {
        fail(tr("The server %1 refused to give a challenge (status %2)")
                 .arg(server_)
                 .arg(answer.status));
        return;
    }
    const QJsonObject challenge = QJsonDocument::fromJson(answer.body).object();
    const QByteArray prefix = challenge.value(QLatin1String("prefix")).toString().toUtf8();
    const std::optional<QByteArray> target =
        targetFromHex(challenge.value(QLatin1String("target")).toString().toLatin1());
    // Unreadable JSON ends here too, as it leaves the prefix empty.
    if (prefix.isEmpty() || prefix.size() > 1024 || !target) {
        fail(tr("The server %1 gave a challenge that cannot be read").arg(server_));
        return;
    }
    prefix_ = prefix;
    target_ = *target;
    expected_ = ::expectedTries(target_);
    const double perSecond = triesPerSecondOnOneCore() * qMax(1, QThread::idealThreadCount());
    // Must come before the division below.
    if (perSecond <= 0) {
        fail(tr("No SHA-256 for the proof of work: %1").arg(sha256Unavailable()));
        return;
    }
    // With 20 million expected tries at 5 million a second this is 4 s, compared as 4000 ms with
    // the limit.
    const double seconds = expected_ / perSecond;
    if (seconds * 1000 > double(kLongestExpectedWorkMs)) {
        fail(tr("The server %1 asks for about %2 hashes, which this computer would take about "
                "%3 to find: more than the %4 allowed, so none were tried")
                 .arg(server_, hashCountText(expected_), workTime(seconds),
                      workTime(double(kLongestExpectedWorkMs) / 1000)));
        return;
    }
    challengeAge_.start();
    // Set before the work starts, because onSolved() ignores a nonce that comes in any other
    // stage.
    setStage(Stage::Working);
    if (!work_.start(prefix_, target_)) {
        fail(tr("No SHA-256 for the proof of work: %1").arg(sha256Unavailable()));
        return;
    }
    workLimit_.start();
}

void LyricsPublisher::onSolved(const QByteArray& nonce)
{
    if (stage_ != Stage::Working)
        return;
    workLimit_.stop();
    // Past its time the server would refuse it: a fresh one is asked.
    if (challengeAge_.elapsed() > challengeLifetimeMs_) {
        // Counted before the comparison: the first three late nonces each ask for a new challenge,
        // the fourth fails.
        if (++replaced_ > kMostReplacedChallenges) {
            fail(tr("This computer takes longer than the server's challenge holds"));
            return;
        }
        askChallenge();
        return;
    }
    setStage(Stage::Sending);
    // The token is prefix, colon, nonce: "abc" and "42" give "abc:42". The prefix goes back just
    // as it was hashed.
    post(QStringLiteral("/api/publish"), publishBody(lyrics_), prefix_ + ':' + nonce,
         &LyricsPublisher::onPublishAnswer);
}

void LyricsPublisher::onPublishAnswer(const HttpAnswer& answer)
{
    if (const QString fault = answerFault(answer); !fault.isEmpty()) {
        fail(fault);
        return;
    }
    if (answer.status == 201) {
        setStage(Stage::Idle);
        emit published();
        return;
    }
    // A refused token is worth one new challenge per publish; a second refusal falls through to
    // the failure below.
    if (isTokenRefusal(answer) && !retried_) {
        retried_ = true;
        askChallenge();
        return;
    }
    const QString message =
        QJsonDocument::fromJson(answer.body).object().value(QLatin1String("message")).toString();
    // The window shows the start of a long message; standard error keeps it whole.
    constexpr qsizetype kLongestShown = 200;
    if (message.size() > kLongestShown)
        qWarning("Orvel: the server %s did not take the lyrics (status %d): %s",
                 qPrintable(server_), answer.status, qPrintable(message));
    const QString shown =
        message.size() > kLongestShown ? message.left(kLongestShown) + u'…' : message;
    // The server's message is filled in by one arg() call with all three values, so a "%1" inside
    // it is not taken for a place to fill.
    fail(message.isEmpty() ? tr("The server %1 did not take the lyrics (status %2)")
                                 .arg(server_)
                                 .arg(answer.status)
                           : tr("The server %1 did not take the lyrics (status %2): %3")
                                 .arg(server_, QString::number(answer.status), shown));
}
