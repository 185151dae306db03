// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListenServer.h"
#include "base/Track.h"
#include "listens/Listen.h"
#include "listens/ListenQueue.h"
#include "listens/ListenSender.h"
#include "lyrics/HttpGet.h"

#include <QDir>
#include <QFile>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

// Listens sent to a test server speaking ListenBrainz's API on the
// loopback, through the one HTTP module, from a queue on disk.
namespace
{
// Builds a listen with every field the tests look at, so that a test chooses only its time (Unix
// seconds) and title. The fixed artist, album, 269000 ms and track number 3 are what
// aListenIsSentOnceTaken finds again in the JSON the server stored.
Listen listen(qint64 at, const QString& title = QStringLiteral("晴天"))
{
    Listen made;
    made.listenedAt = at;
    made.artist = QStringLiteral("周杰倫");
    made.title = title;
    made.album = QStringLiteral("葉惠美");
    made.durationMs = 269000;
    made.trackNumber = 3;
    made.recordingMbid = QStringLiteral("9f1e5c3a-0b7c-4b0e-9d4e-6a1f0c2b3d4e");
    return made;
}

// A queue folder, a server and a sender for one test. The order of the members matters: they are
// destroyed from the last up, so the sender ends before the server it talks to and before the
// folder its queue lies in.
struct Rig {
    QTemporaryDir dir;
    ListenServer server;
    std::unique_ptr<ListenSender> sender;

    // The one account the server knows; aWrongToken relies on any other token being refused.
    Rig() { server.addUser("good-token", QStringLiteral("alice")); }
    // The same path for the rig's whole life, so a second start() finds what the first sender left
    // on disk.
    QString queueFolder() const { return dir.filePath(QStringLiteral("listens")); }
    // Makes a sender over the rig's queue folder and gives it the account. The reference is good
    // only until the next start() or reset of the member. The new sender is built before an old
    // one is deleted, so a test of a restart resets the old one first, or two would hold one
    // folder.
    ListenSender& start(const QByteArray& token = "good-token")
    {
        sender = std::make_unique<ListenSender>(ListenQueue(queueFolder()),
                                                [](QString* error) { return loadHttpGet(error); });
        // Short waits between tries, so that a test sees several.
        sender->setRetryMs(50, 400);
        // An account is what lets the sender send: offSendsNothing makes its sender without this
        // call and sees no request.
        sender->setAccount(
            ListenSender::Account{QUrl(server.address()), token, QStringLiteral("alice")});
        return *sender;
    }
    // The titles in the order the server lists its listens, which lets theServerAwayThenBack check
    // the order of sending. A listen lacking one of the keys would give an empty title here, as
    // Qt's JSON getters do, and so fail the comparison.
    QStringList titlesStored() const
    {
        QStringList titles;
        for (const QJsonObject& one : server.listens())
            titles << one.value(QStringLiteral("track_metadata"))
                          .toObject()
                          .value(QStringLiteral("track_name"))
                          .toString();
        return titles;
    }
};
} // namespace

// The tests that send make a Rig of their own, so no queue or count passes from one to the next.
// Sending goes on in the event loop: results are waited for with QTRY macros, and a fixed qWait is
// used where the point is that nothing happens.
class TestListens : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots, so the folder is known by the time a sender
    // first calls loadHttpGet.
    void initTestCase() { setHttpModuleFolders({QStringLiteral(ORVEL_BUILD_DIR)}); }

    // What a track makes: its names, never its path; none without an
    // artist or a title (an "Artist - Title" file name names one).
    void aTracksListen()
    {
        Track track;
        track.span.path = QStringLiteral("/home/user/Music/secret place/01.mp3");
        track.title = QStringLiteral("01");
        // The plain title and the tag's title differ on purpose: the listen must carry the tag's.
        track.tagTitle = QStringLiteral("晴天");
        track.artist = QStringLiteral("周杰倫");
        track.lengthMs = 269000;
        QString skipped;
        const std::optional<Listen> made = listenOf(track, {}, 1767225600, &skipped);
        QVERIFY(made);
        QCOMPARE(made->title, QStringLiteral("晴天"));
        // The whole JSON text is searched, so the path would be found in whichever field it had
        // slipped into.
        const QByteArray sent = QJsonDocument(listenPayload(*made)).toJson();
        QVERIFY(!sent.contains("secret place"));
        // Payload and listen must turn into each other without loss: a field written but not read
        // back, or the reverse, fails here.
        QCOMPARE(listenFromPayload(listenPayload(*made)).value(), *made);
        // The title "01" has no artist in it to fall back on, so no listen is made and the reason
        // comes back in skipped.
        track.artist.clear();
        QVERIFY(!listenOf(track, {}, 1, &skipped));
        QCOMPARE(skipped, QStringLiteral("no artist"));
        // With both tag names empty, the file name is split at its " - ": "Jay Chou" becomes the
        // artist and "Sunny Day" the title.
        track.tagTitle.clear();
        track.title = QStringLiteral("Jay Chou - Sunny Day");
        const std::optional<Listen> named = listenOf(track, {}, 1, &skipped);
        QVERIFY(named);
        QCOMPARE(named->artist, QStringLiteral("Jay Chou"));
        QCOMPARE(named->title, QStringLiteral("Sunny Day"));

        // A cue sheet's track is a track: the sheet's names, its own length.
        Track cue;
        // The span counts 75 units to the second: from 15000 to 34500 is 19500 units, or 260 s,
        // the same length as lengthMs below. The listen must give this length, not the whole
        // image's.
        cue.span = FileSpan{QStringLiteral("/music/image.flac"), 75 * 200, 75 * 460, 75};
        cue.fromCueSheet = true;
        cue.key = cueTrackKey(cue.span.path, 2);
        cue.title = QStringLiteral("以父之名");
        cue.artist = QStringLiteral("周杰倫");
        cue.album = QStringLiteral("葉惠美");
        cue.number = 2;
        cue.lengthMs = 260000;
        const std::optional<Listen> fromSheet = listenOf(cue, {}, 1767225600, &skipped);
        QVERIFY(fromSheet);
        QCOMPARE(fromSheet->title, QStringLiteral("以父之名"));
        QCOMPARE(fromSheet->album, QStringLiteral("葉惠美"));
        QCOMPARE(fromSheet->trackNumber, 2);
        QCOMPARE(fromSheet->durationMs, qint64(260000));
    }

    // The MusicBrainz ids a tag carries, as TagLib names them for every format.
    void musicBrainzIdsFromTheTag()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.mp3"));
        QVERIFY(QFile::copy(QStringLiteral(ORVEL_TEST_DATA "/one_second.mp3"), path));
        // QFile::copy takes the source's permissions along, so the copy of a read-only fixture
        // could not be saved to without this.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        {
            // The block closes TagLib's file before readMusicBrainzIds opens the same path.
            TagLib::FileRef file(QFile::encodeName(path).constData());
            TagLib::PropertyMap properties = file.file()->properties();
            properties.replace("MUSICBRAINZ_TRACKID",
                               TagLib::StringList("9f1e5c3a-0b7c-4b0e-9d4e-6a1f0c2b3d4e"));
            properties.replace("MUSICBRAINZ_ALBUMID",
                               TagLib::StringList("5b11f4ce-a62d-471e-81fc-a69a8278c7da"));
            // Two values under one property: both artists must be read back, not only the first.
            TagLib::StringList artists("a74b1b7f-71a5-4011-9441-d0b5e4122711");
            artists.append("b10bbbfc-cf9e-42e0-be17-e2c3e1d2600d");
            properties.replace("MUSICBRAINZ_ARTISTID", artists);
            // This changes the tag in memory only; save() below writes it to the disk.
            file.file()->setProperties(properties);
            QVERIFY(file.save());
        }
        const MusicBrainzIds ids = readMusicBrainzIds(path);
        QCOMPARE(ids.recording, QStringLiteral("9f1e5c3a-0b7c-4b0e-9d4e-6a1f0c2b3d4e"));
        QCOMPARE(ids.release, QStringLiteral("5b11f4ce-a62d-471e-81fc-a69a8278c7da"));
        QCOMPARE(ids.artists.size(), 2);
        // A file that does not exist gives empty ids, not an error the caller must handle.
        QVERIFY(readMusicBrainzIds(dir.filePath(QStringLiteral("none.mp3"))).recording.isEmpty());
    }

    // Now playing as it starts; a listen as single, with its names and
    // ids, taken off the queue once the server said 200.
    void aListenIsSentOnceTaken()
    {
        Rig rig;
        ListenSender& sender = rig.start();
        // The time 0 is a filler: a track still playing has no time of listening, and the check
        // below makes sure that none is sent.
        sender.nowPlaying(listen(0));
        QTRY_VERIFY(!rig.server.playingNow().isEmpty());
        QVERIFY(!rig.server.playingNow().contains(QStringLiteral("listened_at")));
        sender.listened(listen(1767225600));
        QTRY_COMPARE(rig.server.listens().size(), 1);
        const QJsonObject stored = rig.server.listens().first();
        // JSON numbers are doubles in Qt, which hold whole numbers exactly up to 2^53, so the time
        // loses nothing on the way.
        QCOMPARE(qint64(stored.value(QStringLiteral("listened_at")).toDouble()),
                 qint64(1767225600));
        const QJsonObject metadata = stored.value(QStringLiteral("track_metadata")).toObject();
        QCOMPARE(metadata.value(QStringLiteral("artist_name")).toString(),
                 QStringLiteral("周杰倫"));
        QCOMPARE(metadata.value(QStringLiteral("release_name")).toString(),
                 QStringLiteral("葉惠美"));
        const QJsonObject info = metadata.value(QStringLiteral("additional_info")).toObject();
        QCOMPARE(info.value(QStringLiteral("duration_ms")).toInt(), 269000);
        QCOMPARE(info.value(QStringLiteral("tracknumber")).toInt(), 3);
        QCOMPARE(info.value(QStringLiteral("media_player")).toString(), QStringLiteral("Orvel"));
        QCOMPARE(info.value(QStringLiteral("submission_client")).toString(),
                 QStringLiteral("Orvel"));
        QVERIFY(!info.value(QStringLiteral("recording_mbid")).toString().isEmpty());
        // The server stores the listen before the sender has read the answer, so the queue may
        // empty a moment later than the line above passes. Once it has, the last request is the
        // listen's and not the one for now playing.
        QTRY_COMPARE(sender.waitingCount(), 0);
        const LyricsServer::Request& request = rig.server.http().requests().last();
        QCOMPARE(request.header("Authorization"), QByteArray("Token good-token"));
        QVERIFY(request.userAgent.startsWith("Orvel/"));
        QVERIFY(
            QJsonDocument::fromJson(request.body).object().value(QStringLiteral("listen_type")) ==
            QStringLiteral("single"));
    }

    // Away for a while: they wait on disk, then go in order in one batch.
    void theServerAwayThenBack()
    {
        Rig rig;
        // Away before the sender starts, so that no listen can slip through on a first try.
        rig.server.setAway(true);
        ListenSender& sender = rig.start();
        for (int i = 0; i < 3; ++i)
            sender.listened(listen(1767225600 + i * 300, QStringLiteral("song %1").arg(i)));
        // Checked without a turn of the event loop: listened() must have queued all three by the
        // time it returns.
        QCOMPARE(sender.waitingCount(), 3);
        QTRY_VERIFY(!sender.lastError().isEmpty());
        // Long against the first wait of 50 ms, so failed tries have had time to drop a listen if
        // they were going to.
        QTest::qWait(300);
        QCOMPARE(sender.waitingCount(), 3);
        rig.server.setAway(false);
        QTRY_COMPARE_WITH_TIMEOUT(rig.server.listens().size(), 3, 5000);
        QCOMPARE(rig.titlesStored(),
                 QStringList({QStringLiteral("song 0"), QStringLiteral("song 1"),
                              QStringLiteral("song 2")}));
        QTRY_COMPARE(sender.waitingCount(), 0);
        // A success clears the error of the earlier tries.
        QVERIFY(sender.lastError().isEmpty());
    }

    // 429: nothing more until the time its headers give; 503: backoff.
    void busyAndFailingServers()
    {
        Rig rig;
        rig.server.busyFor(1, 1);
        ListenSender& sender = rig.start();
        // Started before the listen is handed over, so the time measured covers the refused try
        // and the whole wait after it.
        QElapsedTimer clock;
        clock.start();
        sender.listened(listen(1767225600));
        QTRY_COMPARE_WITH_TIMEOUT(rig.server.listens().size(), 1, 5000);
        // Far more than the 50 ms the rig sets for a first retry, so it is the server's one second
        // that was kept. The 100 ms of slack allow for timers that are not exact.
        QVERIFY2(clock.elapsed() >= 900, qPrintable(QString::number(clock.elapsed())));
        // One submit answered busy and one taken.
        QCOMPARE(rig.server.submits(), 2);
        rig.server.failFor(2);
        sender.listened(listen(1767226000));
        QTRY_COMPARE_WITH_TIMEOUT(rig.server.listens().size(), 2, 5000);
        // The two submits so far, two that fail and one that is taken: 2 + 2 + 1 = 5.
        QCOMPARE(rig.server.submits(), 5);
        // A 200 that says none are left: the next waits for the window to open.
        rig.server.setRateLimit(0, 1);
        sender.listened(listen(1767226400));
        QTRY_COMPARE(rig.server.listens().size(), 3);
        // Restarted only when the third listen is stored, since its answer is the one that says
        // none are left; the time measured is then the fourth listen's wait alone.
        clock.restart();
        sender.listened(listen(1767226800));
        QTRY_COMPARE_WITH_TIMEOUT(rig.server.listens().size(), 4, 5000);
        QVERIFY2(clock.elapsed() >= 900, qPrintable(QString::number(clock.elapsed())));
    }

    // 401: told once, nothing more sent, the queue kept.
    void aWrongToken()
    {
        Rig rig;
        ListenSender& sender = rig.start("wrong-token");
        // Connected before the first listen, or the one notice could be missed.
        QSignalSpy notices(&sender, &ListenSender::notice);
        sender.listened(listen(1767225600));
        QTRY_VERIFY(sender.isStopped());
        // A stopped sender still takes listens into its queue, so two wait at the end although
        // only one submit was made.
        sender.listened(listen(1767226000));
        QTest::qWait(300);
        QCOMPARE(notices.count(), 1);
        QCOMPARE(rig.server.submits(), 1);
        QCOMPARE(sender.waitingCount(), 2);
        // Starts as true so that the wait for !ok can end only when the callback has run. The
        // callbacks write to these locals, so each answer is awaited before the next question.
        bool ok = true;
        QString user;
        // The address and token are passed in and not taken from the account, so a new token can
        // be tried while the sender is stopped over the old one.
        sender.validate(QUrl(rig.server.address()), "wrong-token",
                        [&](bool valid, const QString& name, const QString&) {
                            ok = valid;
                            user = name;
                        });
        QTRY_VERIFY(!ok);
        sender.validate(QUrl(rig.server.address()), "good-token",
                        [&](bool valid, const QString& name, const QString&) {
                            ok = valid;
                            user = name;
                        });
        QTRY_COMPARE(user, QStringLiteral("alice"));
        QVERIFY(ok);
    }

    // A 400 for one listen of a batch: the batch halved until that one is
    // alone; it waits aside with the server's reason, the rest are sent.
    void aRefusedListenWaitsAside()
    {
        Rig rig;
        // While the server is away all eight gather in the queue, so they go out together and the
        // refusal meets a batch. Halving then leads from songs 0-7 to 4-7, to 4-5 and to song 5
        // alone.
        rig.server.setAway(true);
        rig.server.refuseTitle(QStringLiteral("song 5"));
        ListenSender& sender = rig.start();
        for (int i = 0; i < 8; ++i)
            sender.listened(listen(1767225600 + i * 300, QStringLiteral("song %1").arg(i)));
        rig.server.setAway(false);
        QTRY_COMPARE_WITH_TIMEOUT(rig.server.listens().size(), 7, 5000);
        QTRY_COMPARE(sender.waitingCount(), 0);
        // A refused listen leaves the waiting count and is counted here instead.
        QCOMPARE(sender.rejectedCount(), 1);
        QVERIFY(!rig.titlesStored().contains(QStringLiteral("song 5")));
        const QStringList aside = QDir(rig.queueFolder() + QStringLiteral("/rejected"))
                                      .entryList({QStringLiteral("*.reason")});
        QCOMPARE(aside.size(), 1);
        QFile reason(rig.queueFolder() + QStringLiteral("/rejected/") + aside.first());
        QVERIFY(reason.open(QIODevice::ReadOnly));
        QVERIFY(reason.readAll().contains("track_name is refused"));
        // Larger than a server takes (10,240 bytes a listen): aside, never sent.
        sender.listened(listen(1767300000, QString(6000, QChar(0x6674))));
        QTRY_COMPARE(sender.rejectedCount(), 2);
        QCOMPARE(sender.waitingCount(), 0);
        QCOMPARE(rig.server.listens().size(), 7);
    }

    // A batch the server took but whose answer never came (the player
    // ended meanwhile): the next start asks the server's list of the
    // user's listens and sends only what it does not hold.
    void aBatchWhoseAnswerNeverCameIsNotSentTwice()
    {
        Rig rig;
        rig.server.setAway(true);
        {
            // The block keeps this reference from being used after the reset at its end.
            ListenSender& sender = rig.start();
            for (int i = 0; i < 4; ++i)
                sender.listened(listen(1767225600 + i * 300, QStringLiteral("song %1").arg(i)));
            QTRY_VERIFY(!sender.lastError().isEmpty()); // refused while away
            // Set while the server is still away, so the first batch it takes is already the one
            // it does not answer.
            rig.server.takeAndKeepSilent(1);
            rig.server.setAway(false);
            QTRY_COMPARE_WITH_TIMEOUT(rig.server.listens().size(), 4, 5000);
            QCOMPARE(sender.waitingCount(), 4); // no answer: still waiting
            rig.sender.reset();                 // as a kill would end it
        }
        ListenSender& again = rig.start();
        // A fifth listen shows that checking the old four does not hold up new ones: the server
        // ends with 4 + 1 = 5, and song 0 is there once.
        again.listened(listen(1767300000, QStringLiteral("song new")));
        QTRY_COMPARE_WITH_TIMEOUT(again.waitingCount(), 0, 5000);
        QCOMPARE(rig.server.listens().size(), 5);
        QCOMPARE(rig.titlesStored().count(QStringLiteral("song 0")), 1);
    }

    // Off: nothing is sent and no connection made; what waits stays.
    void offSendsNothing()
    {
        Rig rig;
        int made = 0;
        // Made by hand and not with start(), which would set an account. The counter shows that
        // the HTTP module is not even asked for.
        ListenSender sender(ListenQueue(rig.queueFolder()), [&made](QString* error) {
            ++made;
            return loadHttpGet(error);
        });
        sender.listened(listen(1767225600));
        sender.nowPlaying(listen(0));
        QTest::qWait(200);
        QCOMPARE(made, 0);
        QCOMPARE(rig.server.http().requests().size(), 0);
        // Only the listen waits; what is playing now is not kept for later.
        QCOMPARE(sender.waitingCount(), 1);
    }
};

// A core application without a GUI: it gives the event loop that the sender, the server and the
// QTRY macros need, and no display.
QTEST_GUILESS_MAIN(TestListens)
#include "tst_listens.moc"
