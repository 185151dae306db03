// SPDX-License-Identifier: GPL-3.0-or-later
// The lyrics lookup against a server that answers what it should not: each
// answer ends the query as a failure told in words (nothing of it is kept),
// within the time and the memory allowed.
#include "LyricsServer.h"
#include "lyrics/HttpGet.h"
#include "lyrics/LyricsLookup.h"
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

    // Each row: the answers the server gives, and the words of the failure
    // the query ends in; none of them is an answer to keep.
    void failures_data()
    {
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QString>("told");
        QTest::addColumn<int>("mostSeconds");
        const QString cutOff = QStringLiteral("cut off");
        const QString tooLarge = QStringLiteral("too large");
        const QString unreadable = QStringLiteral("cannot be read");
        const QString redirected = QStringLiteral("another address");
        QTest::newRow("endless chunked body")
            << QList<Answer>{LyricsServer::streamed(Answer::Stream::EndlessChunks)} << tooLarge
            << 3;
        QTest::newRow("100 MB with a true length")
            << QList<Answer>{LyricsServer::streamed(Answer::Stream::HundredMegabytes)} << tooLarge
            << 3;
        QTest::newRow("connection dropped mid-body")
            << QList<Answer>{LyricsServer::streamed(Answer::Stream::CutMidBody)} << cutOff << 3;
        QTest::newRow("one byte a second: the whole transfer has 10 s")
            << QList<Answer>{LyricsServer::streamed(Answer::Stream::OneBytePerSecond)}
            << QStringLiteral("in time") << 12;
        QTest::newRow("compression bomb")
            << QList<Answer>{{200, gzipBomb(), "application/json", {{"Content-Encoding", "gzip"}}}}
            << QString() << 5;
        QTest::newRow("redirect to a closed port")
            << QList<Answer>{{302, {}, "text/html", {{"Location", "http://127.0.0.1:9/api/get"}}}}
            << redirected << 3;
        QTest::newRow("redirect to a file")
            << QList<Answer>{{302, {}, "text/html", {{"Location", "file:///etc/passwd"}}}}
            << redirected << 3;
        QTest::newRow("redirect in a loop")
            << QList<Answer>(10, {301, {}, "text/html", {{"Location", "/api/get"}}}) << redirected
            << 3;
        QTest::newRow("429 without Retry-After")
            << QList<Answer>{{429, "{}"}} << QStringLiteral("busy") << 3;
        QTest::newRow("busy for a day: held ten minutes")
            << QList<Answer>{{503,
                              "{}",
                              "application/json",
                              {{"Retry-After", "9223372036854775807"}}}}
            << QStringLiteral("10 minutes") << 3;
        QTest::newRow("500") << QList<Answer>{{500, "<html>oops</html>", "text/html"}}
                             << QStringLiteral("answered with an error (500)") << 3;
        QTest::newRow("404 that is not LRCLIB's")
            << QList<Answer>{{404, "<html>no such page</html>", "text/html"}}
            << QStringLiteral("answered with an error (404)") << 3;
        QTest::newRow("empty 200") << QList<Answer>{{200, {}}} << unreadable << 3;
        QTest::newRow("text/plain")
            << QList<Answer>{{200, "{\"syncedLyrics\":\"[00:01.00]x\"}", "text/plain"}}
            << unreadable << 3;
        QTest::newRow("HTML with 200")
            << QList<Answer>{{200, "<html><body>Rate limited</body></html>", "text/html"}}
            << unreadable << 3;
        QTest::newRow("malformed JSON")
            << QList<Answer>{{200, "{\"syncedLyrics\": \"[00:01.00]cut"}} << unreadable << 3;
    }

    void failures()
    {
        QFETCH(const QList<Answer>, answers);
        QFETCH(const QString, told);
        QFETCH(const int, mostSeconds);
        LyricsServer server;
        for (const Answer& answer : answers)
            server.answerNext(answer);
        LyricsLookup lookup;
        lookup.setServer(QUrl(server.address()));
        QSignalSpy found(&lookup, &LyricsLookup::found);
        QSignalSpy failed(&lookup, &LyricsLookup::failed);
        // What the answer costs the client: the server writes no further
        // ahead than the client reads.
        resetResidentPeak();
        const qint64 before = residentBytes("VmRSS:");
        QElapsedTimer clock;
        clock.start();
        lookup.find(kTrack);
        QVERIFY(failed.wait(15000));
        const qint64 most = residentBytes("VmHWM:");
        QVERIFY(found.isEmpty());
        const QString reason = failed.at(0).at(1).toString();
        QVERIFY2(reason.contains(told), qPrintable(reason));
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
