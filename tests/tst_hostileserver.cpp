// SPDX-License-Identifier: GPL-3.0-or-later
// The lyrics lookup against a server that answers what it should not: each
// answer ends the query as a failure told in words (nothing of it is kept),
// within the time and the memory allowed.
#include "LyricsServer.h"
#include "lyrics/HttpGet.h"
#include "lyrics/LyricsLookup.h"
#include "lyrics/LyricsPublisher.h"
#include "lyrics/RetryAfter.h"
#include "lyrics/TrackLyrics.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <unistd.h>
#include <zlib.h>

namespace
{
const LyricsQuery kTrack{QStringLiteral("Band"), QStringLiteral("Song"), QStringLiteral("Live"),
                         200};

qint64 residentBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// The peak of resident memory starts again from what is resident now.
void resetResidentPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    QVERIFY(clear.open(QIODevice::WriteOnly));
    QCOMPARE(clear.write("5"), 1);
}

// 256 MB of spaces, gzipped to a quarter of a megabyte.
QByteArray gzipBomb()
{
    z_stream zip{};
    deflateInit2(&zip, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    const QByteArray spaces(1 << 20, ' ');
    QByteArray out(1 << 20, '\0');
    QByteArray bomb;
    for (int block = 0; block < 256; ++block) {
        zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(spaces.constData()));
        zip.avail_in = uInt(spaces.size());
        do {
            zip.next_out = reinterpret_cast<Bytef*>(out.data());
            zip.avail_out = uInt(out.size());
            deflate(&zip, block == 255 ? Z_FINISH : Z_NO_FLUSH);
            bomb.append(out.constData(), out.size() - qsizetype(zip.avail_out));
        } while (zip.avail_out == 0);
    }
    deflateEnd(&zip);
    return bomb;
}

QByteArray httpDate(const QDateTime& when)
{
    return QLocale::c()
        .toString(when.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toLatin1();
}

// What a publish sends for kTrack.
LyricsToPublish aRecord()
{
    return lyricsToPublish(QStringLiteral("[00:01.00]x"), kTrack.title, kTrack.artist, kTrack.album,
                           200000);
}

using Answer = LyricsServer::Answer;
} // namespace

Q_DECLARE_METATYPE(LyricsServer::Answer)

class TestHostileServer : public QObject
{
    Q_OBJECT
private slots:
    // The module loads, and Qt's network thread starts, at the first
    // request: that is not what an answer costs.
    void initTestCase()
    {
        setHttpModuleFolders({QStringLiteral(ORVEL_BUILD_DIR)});
        LyricsServer server;
        LyricsLookup lookup;
        lookup.setServer(QUrl(server.address()));
        QSignalSpy found(&lookup, &LyricsLookup::found);
        lookup.find(kTrack);
        QVERIFY(found.wait(5000));
        // Nor is loading the hash library, measuring it, and starting the
        // proof of work's threads at the first publish.
        LyricsPublisher publisher;
        publisher.setServer(server.address());
        QSignalSpy published(&publisher, &LyricsPublisher::published);
        publisher.publish(aRecord());
        QVERIFY(published.wait(5000));
    }

    // Retry-After as servers write it, read against a clock a minute
    // before the dates given.
    void retryAfter_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("seconds"); // -1: not read
        const qint64 year = 366LL * 24 * 3600;
        QTest::newRow("seconds") << QByteArray("120") << qint64(120);
        QTest::newRow("blanks around") << QByteArray(" 7 ") << qint64(7);
        QTest::newRow("the largest 64-bit number") << QByteArray("9223372036854775807") << year;
        QTest::newRow("more digits than any number") << QByteArray(40, '9') << year;
        QTest::newRow("negative") << QByteArray("-5") << qint64(-1);
        QTest::newRow("fraction") << QByteArray("1.5") << qint64(-1);
        QTest::newRow("empty") << QByteArray() << qint64(-1);
        QTest::newRow("words") << QByteArray("soon") << qint64(-1);
        QTest::newRow("IMF date") << QByteArray("Sun, 06 Nov 1994 08:49:37 GMT") << qint64(60);
        QTest::newRow("RFC 850 date") << QByteArray("Sunday, 06-Nov-94 08:49:37 GMT") << qint64(60);
        QTest::newRow("asctime date") << QByteArray("Sun Nov  6 08:49:37 1994") << qint64(60);
        QTest::newRow("a date gone by") << QByteArray("Sat, 05 Nov 1994 08:49:37 GMT") << qint64(0);
        QTest::newRow("a date years ahead") << QByteArray("Fri, 06 Nov 2099 08:49:37 GMT") << year;
    }
    void retryAfter()
    {
        QFETCH(const QByteArray, value);
        QFETCH(const qint64, seconds);
        const QDateTime now(QDate(1994, 11, 6), QTime(8, 48, 37), Qt::UTC);
        QCOMPARE(retryAfterSeconds(value, now).value_or(-1), seconds);
    }

    // Each row: the answers the server gives to one of the requests Orvel
    // makes (a lookup, a publish's challenge, the publish itself), and the
    // words of the failure it ends in; none of them is an answer to keep.
    void failures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("mostSeconds");
        struct Row {
            const char* name;
            std::function<QList<Answer>(const QString& path)> answers;
            // What the lookup, the challenge and the publish say of it.
            const char* told[3];
            int mostSeconds;
        };
        const auto one = [](Answer answer) {
            return [answer](const QString&) { return QList<Answer>{answer}; };
        };
        const auto streamed = [&](Answer::Stream how) { return one(LyricsServer::streamed(how)); };
        const char* tooLarge = "too large";
        const char* redirected[3] = {"another address", "elsewhere", "elsewhere"};
        const QList<Row> rows{
            {"endless chunked body",
             streamed(Answer::Stream::EndlessChunks),
             {tooLarge, tooLarge, tooLarge},
             3},
            {"100 MB with a true length",
             streamed(Answer::Stream::HundredMegabytes),
             {tooLarge, tooLarge, tooLarge},
             3},
            {"connection dropped mid-body",
             streamed(Answer::Stream::CutMidBody),
             {"cut off", "no whole answer", "no whole answer"},
             3},
            {"one byte a second: the whole transfer has 10 s",
             streamed(Answer::Stream::OneBytePerSecond),
             {"in time", "did not answer within 10 s", "did not answer within 10 s"},
             12},
            {"compression bomb",
             one({200, gzipBomb(), "application/json", {{"Content-Encoding", "gzip"}}}),
             {"", "no whole answer", "no whole answer"},
             5},
            {"redirect to a closed port",
             [](const QString& path) {
                 return QList<Answer>{
                     {302, {}, "text/html", {{"Location", "http://127.0.0.1:9" + path.toUtf8()}}}};
             },
             {redirected[0], redirected[1], redirected[2]},
             3},
            {"redirect to a file",
             one({302, {}, "text/html", {{"Location", "file:///etc/passwd"}}}),
             {redirected[0], redirected[1], redirected[2]},
             3},
            {"redirect in a loop",
             [](const QString& path) {
                 return QList<Answer>(10, {301, {}, "text/html", {{"Location", path.toUtf8()}}});
             },
             {redirected[0], redirected[1], redirected[2]},
             3},
            {"429 without Retry-After", one({429, "{}"}), {"busy", "status 429", "status 429"}, 3},
            {"busy for a day: held ten minutes",
             one({503, "{}", "application/json", {{"Retry-After", "9223372036854775807"}}}),
             {"10 minutes", "status 503", "status 503"},
             3},
            {"500",
             one({500, "<html>oops</html>", "text/html"}),
             {"answered with an error (500)", "status 500", "status 500"},
             3},
            {"404 that is not LRCLIB's",
             one({404, "<html>no such page</html>", "text/html"}),
             {"answered with an error (404)", "status 404", "status 404"},
             3},
            {"empty 200", one({200, {}}), {"cannot be read", "cannot be read", "status 200"}, 3},
            {"text/plain",
             one({200, "{\"syncedLyrics\":\"[00:01.00]x\"}", "text/plain"}),
             {"cannot be read", "cannot be read", "status 200"},
             3},
            {"HTML with 200",
             one({200, "<html><body>Rate limited</body></html>", "text/html"}),
             {"cannot be read", "cannot be read", "status 200"},
             3},
            {"malformed JSON",
             one({200, "{\"syncedLyrics\": \"[00:01.00]cut"}),
             {"cannot be read", "cannot be read", "status 200"},
             3},
        };
        const QString paths[3] = {QStringLiteral("/api/get"),
                                  QStringLiteral("/api/request-challenge"),
                                  QStringLiteral("/api/publish")};
        const char* requests[3] = {"lookup", "challenge", "publish"};
        for (int request = 0; request < 3; ++request) {
            for (const Row& row : rows) {
                QTest::addRow("%s: %s", requests[request], row.name)
                    << paths[request] << row.answers(paths[request])
                    << QString::fromUtf8(row.told[request]) << row.mostSeconds;
            }
        }
    }

    void failures()
    {
        QFETCH(const QString, path);
        QFETCH(const QList<Answer>, answers);
        QFETCH(const QString, told);
        QFETCH(const int, mostSeconds);
        LyricsServer server;
        for (const Answer& answer : answers)
            server.answerNext(answer, path);
        LyricsLookup lookup;
        lookup.setServer(QUrl(server.address()));
        LyricsPublisher publisher;
        publisher.setServer(server.address());
        publisher.setTimeoutMs(10000); // the lookup's
        QSignalSpy found(&lookup, &LyricsLookup::found);
        QSignalSpy lookupFailed(&lookup, &LyricsLookup::failed);
        QSignalSpy published(&publisher, &LyricsPublisher::published);
        QSignalSpy publishFailed(&publisher, &LyricsPublisher::failed);
        const bool looking = path == QLatin1String("/api/get");
        QSignalSpy& failed = looking ? lookupFailed : publishFailed;
        // What the answer costs the client: the server writes no further
        // ahead than the client reads.
        resetResidentPeak();
        const qint64 before = residentBytes("VmRSS:");
        QElapsedTimer clock;
        clock.start();
        if (looking)
            lookup.find(kTrack);
        else
            publisher.publish(aRecord());
        QVERIFY(failed.wait(15000));
        const qint64 most = residentBytes("VmHWM:");
        QVERIFY(found.isEmpty());
        QVERIFY(published.isEmpty());
        const QString reason = failed.at(0).at(looking ? 1 : 0).toString();
        QVERIFY2(reason.contains(told), qPrintable(reason));
        if (looking)
            QVERIFY2(!reason.contains(QLatin1String("http")), qPrintable(reason));
        QVERIFY2(clock.elapsed() < mostSeconds * 1000,
                 qPrintable(QString::number(clock.elapsed())));
        const double grewMb = double(most - before) / (1 << 20);
        qInfo("%s: told \"%s\" after %lld ms; resident memory grew %.2f MB",
              QTest::currentDataTag(), qPrintable(reason), clock.elapsed(), grewMb);
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer holds freed memory in quarantine and adds its
        // shadow: what is resident measures it more than the player. The
        // unbounded growth of an endless body still shows.
        constexpr double kMostMb = 32;
#else
        constexpr double kMostMb = 3;
#endif
        QVERIFY2(grewMb <= kMostMb, qPrintable(QString::number(grewMb)));
        // Nothing goes on after the failure: every connection is closed.
        QTRY_COMPARE_WITH_TIMEOUT(server.connectionsClosed(), int(server.requests().size()), 1000);
    }

    // The challenges of one hostile try, one publish after another, in the
    // order that once left an endless answer read on after its failure:
    // each ends in words, the endless one's connection is reset at once,
    // and memory stays where it was.
    void oneHostileChallengeAfterAnother()
    {
        LyricsServer server;
        const auto challenge = [](const QByteArray& prefix, const QByteArray& target) {
            return Answer{200, "{\"prefix\":\"" + prefix + "\",\"target\":\"" + target + "\"}"};
        };
        const QString path = QStringLiteral("/api/request-challenge");
        const QList<QPair<Answer, QString>> tries{
            {challenge("p", QByteArray(64, 'f')), QString()}, // published
            {challenge("p", QByteArray(64, '0')), QStringLiteral("none were tried")},
            {challenge("p", QByteArray(16, '0') + QByteArray(48, 'f')),
             QStringLiteral("none were tried")},
            {challenge("p", QByteArray(64, 'z')), QStringLiteral("cannot be read")},
            {challenge("p", QByteArray(10 << 20, 'f')), QStringLiteral("too large")},
            {challenge(QByteArray(1 << 20, 'p'), QByteArray(64, 'f')), QStringLiteral("too large")},
            {challenge(QByteArray(60 << 10, 'p'), QByteArray(64, 'f')),
             QStringLiteral("cannot be read")},
            {LyricsServer::streamed(Answer::Stream::EndlessChunks), QStringLiteral("too large")},
        };
        LyricsPublisher publisher;
        publisher.setServer(server.address());
        QSignalSpy published(&publisher, &LyricsPublisher::published);
        QSignalSpy failed(&publisher, &LyricsPublisher::failed);
        resetResidentPeak();
        const qint64 before = residentBytes("VmRSS:");
        for (const auto& [answer, told] : tries) {
            server.answerNext(answer, path);
            published.clear();
            failed.clear();
            publisher.publish(aRecord());
            QTRY_COMPARE_WITH_TIMEOUT(published.size() + failed.size(), 1, 10000);
            if (told.isEmpty()) {
                QCOMPARE(published.size(), 1);
            } else {
                QCOMPARE(failed.size(), 1);
                QVERIFY2(failed[0][0].toString().contains(told),
                         qPrintable(failed[0][0].toString()));
            }
            QCOMPARE(publisher.stage(), LyricsPublisher::Stage::Idle);
            QTRY_COMPARE_WITH_TIMEOUT(server.connectionsClosed(), int(server.requests().size()),
                                      1000);
        }
        QTest::qWait(500); // an endless answer read on would show by now
        const double grewMb = double(residentBytes("VmHWM:") - before) / (1 << 20);
        qInfo("resident memory grew %.2f MB over the eight tries", grewMb);
#if defined(__SANITIZE_ADDRESS__)
        constexpr double kMostMb = 64; // the 10 MB answer's quarantine and shadow
#else
        constexpr double kMostMb = 3;
#endif
        QVERIFY2(grewMb <= kMostMb, qPrintable(QString::number(grewMb)));
    }

    // Cancelled, or gone (the dialog closed, the player quit), a publish
    // resets its connection at once, whatever the server is still sending.
    void cancelOrTheEndResetsTheConnectionAtOnce()
    {
        LyricsServer server;
        const QString path = QStringLiteral("/api/request-challenge");
        server.answerNext(LyricsServer::streamed(Answer::Stream::OneBytePerSecond), path);
        server.answerNext(LyricsServer::streamed(Answer::Stream::OneBytePerSecond), path);
        const auto publishOn = [&](LyricsPublisher& publisher) {
            publisher.setServer(server.address());
            publisher.publish(aRecord());
        };
        LyricsPublisher cancelled;
        publishOn(cancelled);
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 5000);
        QTest::qWait(200); // the answer has begun
        cancelled.cancel();
        QTRY_COMPARE_WITH_TIMEOUT(server.connectionsClosed(), 1, 300);
        {
            LyricsPublisher gone;
            publishOn(gone);
            QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 2, 5000);
            QTest::qWait(200);
        }
        QTRY_COMPARE_WITH_TIMEOUT(server.connectionsClosed(), 2, 300);
    }

    // A long hold is told to every query while it lasts, and none of them is
    // sent; it ends, and asks are sent again.
    void aLongRetryAfterHoldsEveryQueryAndSaysSo()
    {
        LyricsServer server;
        server.answerNext({503, "{}", "application/json", {{"Retry-After", "3600"}}});
        LyricsLookup lookup;
        lookup.setServer(QUrl(server.address()));
        QSignalSpy failed(&lookup, &LyricsLookup::failed);
        lookup.find(kTrack);
        QVERIFY(failed.wait(5000));
        QVERIFY2(failed.at(0).at(1).toString().contains(QLatin1String("10 minutes")),
                 qPrintable(failed.at(0).at(1).toString()));
        const quint64 second = lookup.find(kTrack);
        QVERIFY(failed.wait(1000));
        QCOMPARE(failed.at(1).at(0).toULongLong(), second);
        QVERIFY2(failed.at(1).at(1).toString().contains(QLatin1String("minute")),
                 qPrintable(failed.at(1).at(1).toString()));
        QCOMPARE(server.requests().size(), 1);
    }

    // Retry-After as an HTTP date: the next ask waits until then.
    void aRetryAfterDateIsWaitedFor()
    {
        LyricsServer server;
        server.add(kTrack.title, kTrack.artist, kTrack.album, 200, QStringLiteral("[00:01.00]x"));
        server.answerNext(
            {503,
             "{}",
             "application/json",
             {{"Retry-After", httpDate(QDateTime::currentDateTimeUtc().addSecs(3))}}});
        LyricsLookup lookup;
        lookup.setServer(QUrl(server.address()));
        QSignalSpy found(&lookup, &LyricsLookup::found);
        QElapsedTimer clock;
        clock.start();
        lookup.find(kTrack);
        QVERIFY(found.wait(10000));
        // A date is to the second: three seconds from now is at least two.
        QVERIFY2(clock.elapsed() >= 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(int(found.at(0).at(1).value<OnlineLyrics>().kind), int(OnlineLyrics::Kind::Timed));
    }

    // A failure keeps nothing: the track is asked again the next time it
    // plays. A 404 that says the track is unknown is kept as a miss.
    void onlyAnAnswerIsKept()
    {
        LyricsServer server;
        QTemporaryDir dir;
        const QString track = dir.filePath(QStringLiteral("Band - Song.mp3"));
        QVERIFY(QFile::copy(QStringLiteral(ORVEL_TEST_DATA "/cbr.mp3"), track));
        TrackLyrics lyrics;
        lyrics.setCache(LyricsCache(dir.filePath(QStringLiteral("cache"))));
        lyrics.setServer(server.address());
        lyrics.setOnline(true);
        QSignalSpy notices(&lyrics, &TrackLyrics::notice);
        QSignalSpy changed(&lyrics, &TrackLyrics::changed);
        server.answerNext({500, "oops", "text/html"});
        QString error;
        lyrics.load(track, 3000, &error);
        QVERIFY(notices.wait(5000));
        QCOMPARE(notices.size(), 1);
        QVERIFY(QDir(lyrics.cache().folder()).entryList(QDir::Files).isEmpty());
        QTest::qWait(1000); // the spacing between two requests
        lyrics.load(track, 3000, &error);
        QVERIFY(changed.wait(5000)); // 404, then an empty search: a miss
        QCOMPARE(server.requests().size(), 3);
        QCOMPARE(QDir(lyrics.cache().folder()).entryList(QDir::Files).size(), 1);
        lyrics.load(track, 3000, &error);
        QTest::qWait(1200);
        QCOMPARE(server.requests().size(), 3);
    }
};

QTEST_MAIN(TestHostileServer)
#include "tst_hostileserver.moc"
