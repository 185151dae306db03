// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricsServer.h"
#include "lyrics/LyricsLookup.h"
#include "lyrics/LyricsPublisher.h"
#include "lyrics/ProofOfWork.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <cmath>

// Publishing to a local server that speaks LRCLIB's protocol for real: it
// makes challenges, checks each nonce with SHA-256 against its target,
// expires challenges, and keeps what it took, which its lookups find.
namespace
{
// About 4,000 tries: a few milliseconds on every core.
const QByteArray kEasyTarget = "000fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff";
// About 270 million tries: a minute or more, longer than any test waits,
// and well within the work a publish takes on, on a slow machine too.
const QByteArray kHardTarget = "0000000fffffffffffffffffffffffffffffffffffffffffffffffffffffffff";

// A publisher pointed at a server of the test's own, with what it told.
struct PublishRig {
    LyricsServer server;
    LyricsPublisher publisher;
    QSignalSpy published{&publisher, &LyricsPublisher::published};
    QSignalSpy failed{&publisher, &LyricsPublisher::failed};

    explicit PublishRig(const QByteArray& target)
    {
        server.setTarget(target);
        publisher.setServer(server.address());
    }
};

LyricsToPublish aRecord()
{
    return lyricsToPublish(QStringLiteral("[ar:X]\n[ti:Song]\n[00:01.00]first line\n"
                                          "[00:02.50]\n[00:03.25]second \"line\"\n"),
                           QStringLiteral("Song"), QStringLiteral("Band 樂團"),
                           QStringLiteral("Live"), 61400);
}
} // namespace

class TestPublish : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { setHttpModuleFolders({QStringLiteral(ORVEL_BUILD_DIR)}); }
    // The hash and the target, against known values.
    void theProofOfWorksArithmetic()
    {
        QCOMPARE(sha256("abc").toHex(),
                 QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        QVERIFY(!targetFromHex("00ff"));
        QVERIFY(!targetFromHex(QByteArray(64, 'g')));
        const QByteArray target = *targetFromHex(kEasyTarget);
        QCOMPARE(expectedTries(target), 4096.0);
        const auto hash = [](const char* hex) {
            return QByteArray::fromHex(QByteArray(hex).leftJustified(64, '0'));
        };
        const auto meets = [&](const char* hex) {
            return meetsTarget(reinterpret_cast<const unsigned char*>(hash(hex).constData()),
                               target);
        };
        QVERIFY(meets("000fff"));
        QVERIFY(meets("0000"));
        QVERIFY(!meets("0010"));
        QVERIFY(!meets("ff"));
        const QByteArray top = QByteArray::fromHex(kEasyTarget);
        QVERIFY(meetsTarget(reinterpret_cast<const unsigned char*>(top.constData()), target));
    }

    // What is sent is the record as shown, byte for byte, with the lookup's
    // User-Agent and a token the server checks; a lookup then finds it.
    void aPublishEndToEnd()
    {
        PublishRig rig(kEasyTarget);
        rig.publisher.publish(aRecord());
        QTRY_COMPARE_WITH_TIMEOUT(rig.published.size(), 1, 10000);
        QCOMPARE(rig.failed.size(), 0);
        QCOMPARE(rig.server.published().size(), 1);
        QCOMPARE(
            rig.server.published()[0],
            QByteArray("{\"albumName\":\"Live\",\"artistName\":\"Band \xE6\xA8\x82\xE5\x9C\x98\","
                       "\"duration\":61,\"plainLyrics\":\"first line\\n\\nsecond \\\"line\\\"\","
                       "\"syncedLyrics\":\"[00:01.00]first line\\n[00:02.50]\\n"
                       "[00:03.25]second \\\"line\\\"\",\"trackName\":\"Song\"}"));
        QCOMPARE(rig.server.requests().size(), 2);
        for (const LyricsServer::Request& request : rig.server.requests()) {
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(request.userAgent, lyricsUserAgent());
        }
        QCOMPARE(rig.server.requests()[0].path, QStringLiteral("/api/request-challenge"));
        QCOMPARE(rig.server.requests()[1].path, QStringLiteral("/api/publish"));
        QVERIFY(rig.server.requests()[1].header("X-Publish-Token").contains(':'));
        QCOMPARE(rig.publisher.stage(), LyricsPublisher::Stage::Idle);

        // What a later lookup of the track finds.
        LyricsLookup lookup;
        lookup.setServer(rig.server.address());
        QSignalSpy found(&lookup, &LyricsLookup::found);
        lookup.find({QStringLiteral("Band 樂團"), QStringLiteral("Song"), QStringLiteral("Live"),
                     61, true});
        QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, 5000);
        const auto lyrics = found[0].at(1).value<OnlineLyrics>();
        QCOMPARE(lyrics.kind, OnlineLyrics::Kind::Timed);
        QVERIFY(lyrics.text.startsWith(QStringLiteral("[00:01.00]first line\n")));
    }

    // The server's own checks: a wrong nonce, an unknown or used prefix,
    // an expired challenge are refused.
    void theServerRefusesBadTokens()
    {
        LyricsServer server;
        server.setTarget(kEasyTarget);
        server.setChallengeLifetime(300);
        HttpRequest request;
        request.userAgent = lyricsUserAgent();
        request.largestBody = 4096;
        request.post = true;
        request.bodyType = "application/json";
        QString why;
        std::unique_ptr<HttpGet> http = loadHttpGet(&why);
        QVERIFY2(http, qPrintable(why));
        const auto ask = [&](const QString& path, const QByteArray& token) {
            request.url = QUrl(server.address() + path);
            request.headers.clear();
            if (!token.isEmpty())
                request.headers.emplace_back("X-Publish-Token", token);
            request.body = token.isEmpty() ? QByteArray() : publishBody(aRecord());
            HttpAnswer got;
            bool done = false;
            http->get(request, [&](const HttpAnswer& answer) {
                got = answer;
                done = true;
            });
            for (int waited = 0; !done && waited < 5000; waited += 10)
                QTest::qWait(10);
            return got;
        };
        const auto challenge = [&] {
            const QJsonObject made =
                QJsonDocument::fromJson(ask(QStringLiteral("/api/request-challenge"), {}).body)
                    .object();
            return made.value(QLatin1String("prefix")).toString().toUtf8();
        };
        const auto solve = [&](const QByteArray& prefix) {
            const QByteArray target = *targetFromHex(kEasyTarget);
            for (int nonce = 0;; ++nonce) {
                const QByteArray hash = sha256(prefix + QByteArray::number(nonce));
                if (meetsTarget(reinterpret_cast<const unsigned char*>(hash.constData()), target))
                    return QByteArray::number(nonce);
            }
        };
        const QByteArray prefix = challenge();
        const QByteArray nonce = solve(prefix);
        QByteArray wrong;
        for (int other = 0; wrong.isEmpty(); ++other) {
            const QByteArray hash = sha256(prefix + QByteArray::number(other));
            if (!meetsTarget(reinterpret_cast<const unsigned char*>(hash.constData()),
                             *targetFromHex(kEasyTarget)))
                wrong = QByteArray::number(other);
        }
        const QString publish = QStringLiteral("/api/publish");
        QCOMPARE(ask(publish, prefix + ':' + wrong).status, 400);
        QCOMPARE(ask(publish, "unknown:" + nonce).status, 400);
        QCOMPARE(ask(publish, prefix + ':' + nonce).status, 201);
        QCOMPARE(ask(publish, prefix + ':' + nonce).status, 400); // used once
        const QByteArray late = challenge();
        const QByteArray lateNonce = solve(late);
        QTest::qWait(400);
        QCOMPARE(ask(publish, late + ':' + lateNonce).status, 400); // expired
        QCOMPARE(server.published().size(), 1);
    }

    // A token refused is tried once more with a new challenge, never twice;
    // a challenge that expired while it was worked on is replaced first.
    void refusedAndExpiredChallenges()
    {
        PublishRig rig(kEasyTarget);

        rig.server.refuseTokens(1);
        rig.publisher.publish(aRecord());
        QTRY_COMPARE_WITH_TIMEOUT(rig.published.size(), 1, 10000);
        QCOMPARE(rig.server.challengesMade(), 2);

        rig.server.refuseTokens(2);
        rig.publisher.publish(aRecord());
        QTRY_COMPARE_WITH_TIMEOUT(rig.failed.size(), 1, 10000);
        QCOMPARE(rig.server.challengesMade(), 4);
        QVERIFY2(rig.failed[0].at(0).toString().contains(QLatin1String("400")),
                 qPrintable(rig.failed[0].at(0).toString()));
        QCOMPARE(rig.published.size(), 1);

        // The first challenge is held up past its time before its nonce is
        // sent (the machine was busy): it is replaced, not sent.
        rig.publisher.setChallengeLifetimeMs(200);
        bool heldUp = false;
        connect(&rig.publisher, &LyricsPublisher::stageChanged, this,
                [&](LyricsPublisher::Stage stage) {
                    if (stage == LyricsPublisher::Stage::Working && !heldUp) {
                        heldUp = true;
                        QTest::qSleep(300);
                    }
                });
        const int before = rig.server.challengesMade();
        const qsizetype requests = rig.server.requests().size();
        rig.publisher.publish(aRecord());
        QTRY_COMPARE_WITH_TIMEOUT(rig.published.size(), 2, 10000);
        QCOMPARE(rig.server.challengesMade(), before + 2);
        QCOMPARE(rig.server.requests().size(), requests + 3); // two challenges, one publish
    }

    // Cancelled while it works: nothing is sent, and the work stops.
    void cancelDuringTheWork()
    {
        PublishRig rig(kHardTarget);
        rig.publisher.publish(aRecord());
        QTRY_COMPARE_WITH_TIMEOUT(rig.publisher.stage(), LyricsPublisher::Stage::Working, 5000);
        QTRY_VERIFY(rig.publisher.tried() > 10000);
        QCOMPARE(rig.publisher.expectedTries(), std::ldexp(1.0, 28));
        rig.publisher.cancel();
        const quint64 tried = rig.publisher.tried();
        QTest::qWait(300);
        QCOMPARE(rig.publisher.tried(), tried);
        QCOMPARE(rig.server.requests().size(), 1); // the challenge only
        QCOMPARE(rig.published.size() + rig.failed.size(), 0);
        QCOMPARE(rig.publisher.stage(), LyricsPublisher::Stage::Idle);
    }

    // A target no nonce meets in reasonable time (0, or one of 2^64 tries)
    // is refused in words before any work starts; the count it would take
    // reads as a count, not as a number that overflowed.
    void aTargetBeyondTenMinutesIsRefusedBeforeAnyWork_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("0") << QByteArray(64, '0');
        QTest::newRow("2^64 tries") << QByteArray(16, '0') + QByteArray(48, 'f');
    }
    void aTargetBeyondTenMinutesIsRefusedBeforeAnyWork()
    {
        QFETCH(QByteArray, target);
        PublishRig rig(target);
        rig.publisher.publish(aRecord());
        QTRY_COMPARE_WITH_TIMEOUT(rig.failed.size(), 1, 5000);
        const QString told = rig.failed[0][0].toString();
        QVERIFY2(told.contains(QLatin1String("none were tried")) &&
                     told.contains(QLatin1String("10 minute")) && !told.contains(u'-'),
                 qPrintable(told));
        QCOMPARE(rig.publisher.tried(), 0u);
        QCOMPARE(rig.publisher.stage(), LyricsPublisher::Stage::Idle);
        QCOMPARE(rig.server.requests().size(), 1);
        QVERIFY(!hashCountText(expectedTries(QByteArray(32, '\0'))).contains(u'-'));
        QCOMPARE(hashCountText(4096), QLocale().toString(4096));
    }

    // The work has its time (twice the ten minutes; shorter here): then it
    // stops, says so, and sends nothing.
    void theWorkStopsAtItsTimeLimit()
    {
        // A target of 4.5 to 9 minutes' work on this machine's cores: taken
        // on, and all but never met in the 200 ms given here.
        const double perSecond = triesPerSecondOnOneCore() * qMax(1, QThread::idealThreadCount());
        const int bits = int(std::floor(std::log2(perSecond * 540)));
        QByteArray target(bits / 4, '0');
        target += QByteArray::number(0xF >> (bits % 4), 16);
        target = target.leftJustified(64, 'f');
        PublishRig rig(target);
        QCOMPARE(rig.publisher.workLimitMs(), 2 * LyricsPublisher::kLongestExpectedWorkMs);
        rig.publisher.setWorkLimitMs(200);
        QElapsedTimer clock;
        clock.start();
        rig.publisher.publish(aRecord());
        QTRY_COMPARE_WITH_TIMEOUT(rig.failed.size(), 1, 5000);
        QVERIFY2(clock.elapsed() >= 200, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(rig.failed[0][0].toString().contains(QLatin1String("the work stopped")),
                 qPrintable(rig.failed[0][0].toString()));
        const quint64 tried = rig.publisher.tried();
        QVERIFY(tried > 0);
        QTest::qWait(200);
        QCOMPARE(rig.publisher.tried(), tried);
        QCOMPARE(rig.server.requests().size(), 1);
    }

    // Every other answer is told as a sentence that names the server.
    void failuresAreTold_data()
    {
        QTest::addColumn<int>("atRequest"); // 0: the challenge, 1: the publish
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QString>("said");
        QTest::newRow("500 to the challenge") << 0 << 500 << QByteArray() << false << "500";
        QTest::newRow("a challenge that is no JSON")
            << 0 << 200 << QByteArray("<html>") << false << "cannot be read";
        QTest::newRow("a target that is no target")
            << 0 << 200 << QByteArray("{\"prefix\":\"p\",\"target\":\"zz\"}") << false
            << "cannot be read";
        QTest::newRow("500 to the publish") << 1 << 500 << QByteArray() << false << "500";
        QTest::newRow("a server that never answers")
            << 1 << 200 << QByteArray() << true << "did not answer";
    }
    void failuresAreTold()
    {
        QFETCH(int, atRequest);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, silent);
        QFETCH(QString, said);
        PublishRig rig(kEasyTarget);
        rig.publisher.setTimeoutMs(1500);
        if (atRequest == 0)
            rig.server.answerNext(
                LyricsServer::Answer(status, body, "application/json", {}, silent));
        else
            connect(&rig.publisher, &LyricsPublisher::stageChanged, this,
                    [&](LyricsPublisher::Stage stage) {
                        if (stage == LyricsPublisher::Stage::Sending)
                            rig.server.answerNext(
                                LyricsServer::Answer(status, body, "application/json", {}, silent));
                    });
        rig.publisher.publish(aRecord());
        QTRY_COMPARE_WITH_TIMEOUT(rig.failed.size(), 1, 5000);
        const QString reason = rig.failed[0].at(0).toString();
        QVERIFY2(reason.contains(said) && reason.contains(rig.server.address()),
                 qPrintable(reason));
        QCOMPARE(rig.published.size(), 0);
        QTest::qWait(100);
        QCOMPARE(rig.failed.size(), 1);
        QCOMPARE(rig.server.published().size(), 0);
    }
};

QTEST_MAIN(TestPublish)
#include "tst_publish.moc"
