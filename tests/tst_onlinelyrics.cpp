// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricsServer.h"
#include "TestData.h"
#include "lyrics/BesideTrackFile.h"
#include "lyrics/HttpGet.h"
#include "lyrics/LyricsLookup.h"
#include "lyrics/TrackLyrics.h"
#include "lyrics/TrackTags.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <unistd.h>

namespace
{
const LyricsQuery kTrack{QStringLiteral("Ärger & Co"), QStringLiteral("Morgen/Abend?"),
                         QStringLiteral("Live"), 233};

QByteArray read(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A copy of a three-second MP3 named name.mp3 in folder, with lrc beside it
// as name.lrc.
QString trackWithLyrics(const QString& folder, const char* name, const QByteArray& lrc)
{
    const QString base = folder + u'/' + QString::fromUtf8(name);
    QFile::copy(testData("cbr.mp3"), base + QStringLiteral(".mp3"));
    write(base + QStringLiteral(".lrc"), lrc);
    // Saved a while ago, as a user's files are: one written in the last two
    // seconds is being written, and is not written into until it is quiet.
    QFile written(base + QStringLiteral(".lrc"));
    written.open(QIODevice::ReadWrite);
    written.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                        QFileDevice::FileModificationTime);
    return base + QStringLiteral(".mp3");
}

// A copy of a three-second MP3 with an ID3v2 tag of artist, title and album,
// and lyrics in it when uslt is given.
QString taggedTrack(const QString& folder, const QString& name, const QString& artist,
                    const QString& title, const QString& uslt = {})
{
    const QString path = folder + u'/' + name;
    QFile::copy(testData("cbr.mp3"), path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray bytes = QFile::encodeName(path);
    TagLib::MPEG::File file(bytes.constData());
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
    tag->setArtist(TagLib::String(artist.toStdWString()));
    tag->setTitle(TagLib::String(title.toStdWString()));
    tag->setAlbum(TagLib::String(L"Live"));
    if (!uslt.isEmpty()) {
        auto* frame = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF8);
        frame->setText(TagLib::String(uslt.toStdWString()));
        tag->addFrame(frame);
    }
    file.save();
    return path;
}
} // namespace

class TestOnlineLyrics : public QObject
{
    Q_OBJECT
private slots:
    // The lookup's module lies in the build folder, not beside the test.
    // (or beside the test, where a copy run as another user takes it).
    void initTestCase()
    {
        setHttpModuleFolders(
            {QCoreApplication::applicationDirPath(), QStringLiteral(ORVEL_BUILD_DIR)});
    }

    // Each row: what the server holds or answers, what the lookup makes of
    // it, and the requests it took.
    void serverAnswers_data()
    {
        QTest::addColumn<int>("setup");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QStringList>("paths");
        using Kind = OnlineLyrics::Kind;
        const QString get = QStringLiteral("/api/get");
        const QString search = QStringLiteral("/api/search");
        QTest::newRow("found by its signature")
            << 0 << int(Kind::Timed) << "exact" << QStringList{get};
        QTest::newRow("found only by a search, nearest length with timed lines")
            << 1 << int(Kind::Timed) << "near" << QStringList{get, search};
        QTest::newRow("not found") << 2 << int(Kind::Missing) << "" << QStringList{get, search};
        QTest::newRow("instrumental") << 3 << int(Kind::Instrumental) << "" << QStringList{get};
        QTest::newRow("plain lyrics only") << 4 << int(Kind::PlainOnly) << "" << QStringList{get};
        QTest::newRow("busy for a second, then found")
            << 5 << int(Kind::Timed) << "exact" << QStringList{get, get};
        // Answers that are no answer: see the hostile server's test.
        QTest::newRow("NULs in the lyrics dropped, the lines after them kept")
            << 6 << int(Kind::Timed) << "[00:02.00]after" << QStringList{get};
    }

    void serverAnswers()
    {
        QFETCH(const int, setup);
        QFETCH(const int, kind);
        QFETCH(const QString, words);
        QFETCH(const QStringList, paths);
        LyricsServer server;
        const QString exact = QStringLiteral("[00:01.00]exact");
        switch (setup) {
        case 0:
            server.add(kTrack.title, kTrack.artist, kTrack.album, 233.4, exact,
                       QStringLiteral("x"));
            break;
        case 1: // another album: only a search finds these
            server.add(kTrack.title, kTrack.artist, QStringLiteral("Studio"), 240,
                       QStringLiteral("[00:01.00]far"));
            server.add(kTrack.title, kTrack.artist, QStringLiteral("Best of"), 234.5,
                       QStringLiteral("[00:01.00]near"));
            server.add(kTrack.title, kTrack.artist, QStringLiteral("Radio"), 233, {},
                       QStringLiteral("plain"));
            break;
        case 3:
            server.add(kTrack.title, kTrack.artist, kTrack.album, 233, {}, {}, true);
            break;
        case 4:
            server.add(kTrack.title, kTrack.artist, kTrack.album, 233, {}, QStringLiteral("words"));
            break;
        case 5:
            server.add(kTrack.title, kTrack.artist, kTrack.album, 233, exact);
            server.answerNext({503, "{}", "application/json", {{"Retry-After", "1"}}});
            break;
        case 6:
            server.answerNext({200, "{\"syncedLyrics\":\"[00:01.00]be\\u0000fore\\n\\u0000[00:02."
                                    "00]after\"}"});
            break;
        }
        LyricsLookup lookup;
        lookup.setServer(QUrl(server.address()));
        QSignalSpy found(&lookup, &LyricsLookup::found);
        QSignalSpy failed(&lookup, &LyricsLookup::failed);
        QElapsedTimer clock;
        clock.start();
        const quint64 id = lookup.find(kTrack);
        QVERIFY(found.wait(15000));
        QCOMPARE(failed.size(), 0);
        QCOMPARE(found.at(0).at(0).toULongLong(), id);
        const auto answer = found.at(0).at(1).value<OnlineLyrics>();
        QCOMPARE(int(answer.kind), kind);
        QVERIFY2(answer.text.contains(words), qPrintable(answer.text));
        QVERIFY(!answer.text.contains(QChar(0)));
        QStringList asked;
        for (const LyricsServer::Request& request : server.requests())
            asked << request.path;
        QCOMPARE(asked, paths);
        if (setup == 5)
            QVERIFY2(clock.elapsed() >= 1000, "asked again before Retry-After");
        if (setup == 1) // at most one request a second
            QVERIFY(clock.elapsed() >= 1000);
    }

    // Any artist and title make a name of one file inside the cache folder,
    // short enough for the file system.
    void cacheNames_data()
    {
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("title");
        QTest::newRow("folders in the names")
            << QStringLiteral("../..") << QStringLiteral("a/b\\c");
        QTest::newRow("hidden") << QStringLiteral(".x") << QStringLiteral("..");
        QTest::newRow("long Chinese") << QString(200, QChar(0x6668)) << QString(300, QChar(0x5149));
        QTest::newRow("long, cut between a surrogate pair")
            << QStringLiteral("a").repeated(99) + QStringLiteral("\U0001F3B5").repeated(10)
            << QStringLiteral("\n\t");
    }

    void cacheNames()
    {
        QFETCH(const QString, artist);
        QFETCH(const QString, title);
        QTemporaryDir dir;
        const LyricsCache cache(dir.path() + QStringLiteral("/cache"));
        const LyricsQuery track{artist, title, {}, 200};
        QString error;
        QVERIFY2(cache.storeLyrics(track, QStringLiteral("[00:01.00]x"), &error),
                 qPrintable(error));
        QCOMPARE(cache.lyrics(track), QStringLiteral("[00:01.00]x"));
        const QStringList kept = QDir(cache.folder()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(kept.size(), 1);
        QVERIFY(!kept.first().startsWith(u'.'));
        QVERIFY(kept.first().toUtf8().size() <= 255);
    }

    // What the server is told: the signature and who asks; never where the
    // track lies.
    void whatIsSent()
    {
        LyricsServer server;
        QTemporaryDir dir;
        const QString track = taggedTrack(dir.path(), QStringLiteral("private name.mp3"),
                                          kTrack.artist, kTrack.title);
        TrackLyrics lyrics;
        lyrics.setCache(LyricsCache(dir.path() + QStringLiteral("/cache")));
        lyrics.setServer(server.address());
        lyrics.setOnline(true);
        QString error;
        lyrics.load(track, 3400, &error);
        QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 2, 5000); // get, then search
        const LyricsServer::Request& get = server.requests().at(0);
        const auto field = [&](const char* name) {
            return get.query.queryItemValue(QLatin1String(name), QUrl::FullyDecoded);
        };
        QCOMPARE(field("artist_name"), kTrack.artist);
        QCOMPARE(field("track_name"), kTrack.title);
        QCOMPARE(field("album_name"), QStringLiteral("Live"));
        QCOMPARE(field("duration"), QStringLiteral("3"));
        QVERIFY2(get.userAgent.startsWith("Orvel/") && get.userAgent.contains("(https://"),
                 get.userAgent.constData());
        for (const LyricsServer::Request& request : server.requests()) {
            QVERIFY(!request.raw.contains("private"));
            QVERIFY(!request.raw.contains(QFile::encodeName(dir.path())));
        }
    }

    // FLAC, Ogg Vorbis and Opus name their artist, title and album in their
    // Vorbis comments, as an MP3 does in its tag.
    void namesFromVorbisComments()
    {
        QTemporaryDir dir;
        for (const char* name : {"one_second.flac", "one_second.ogg", "one_second.opus"}) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            QVERIFY(QFile::copy(testData(name), path));
            QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            const QByteArray bytes = QFile::encodeName(path);
            const auto nameTrack = [](TagLib::Ogg::XiphComment* comment) {
                comment->addField("ARTIST", TagLib::String(L"Ärger & Co"));
                comment->addField("TITLE", TagLib::String(L"Morgen"));
                comment->addField("ALBUM", TagLib::String(L"Live"));
            };
            if (path.endsWith(QLatin1String(".flac"))) {
                TagLib::FLAC::File file(bytes.constData());
                nameTrack(file.xiphComment(true));
                QVERIFY(file.save());
            } else if (path.endsWith(QLatin1String(".opus"))) {
                TagLib::Ogg::Opus::File file(bytes.constData());
                nameTrack(file.tag());
                QVERIFY(file.save());
            } else {
                TagLib::Ogg::Vorbis::File file(bytes.constData());
                nameTrack(file.tag());
                QVERIFY(file.save());
            }
            const LyricsQuery query = lyricsQueryFor(path, 1);
            QVERIFY2(query.fromTag, name);
            QCOMPARE(query.artist, QStringLiteral("Ärger & Co"));
            QCOMPARE(query.title, QStringLiteral("Morgen"));
            QCOMPARE(query.album, QStringLiteral("Live"));
        }
    }

    // A file without names in its tag is asked by its file name's.
    void namesFromTheFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("title");
        const auto row = [](const char* name, const char* artist, const char* title) {
            QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(artist)
                                << QString::fromUtf8(title);
        };
        row("Artist - Title", "Artist", "Title");
        row("Artist – Title", "Artist", "Title"); // en dash
        row("Artist — Title", "Artist", "Title"); // em dash
        row("Artist-Title", "Artist", "Title");
        row("Artist–Title", "Artist", "Title");
        row("周杰倫-晴天", "周杰倫", "晴天");
        row("周杰倫 - 晴天", "周杰倫", "晴天");
        row("03 Artist - Title", "Artist", "Title");
        row("03. Artist – Title", "Artist", "Title");
        row("03-周杰倫-晴天", "周杰倫", "晴天");
        row("03 - Title", "", "Title");
        row("03-Title", "", "Title");
        row("99 Luftballons", "", "99 Luftballons");
        row("Blink-182 - Adam's Song", "Blink-182", "Adam's Song"); // the blanks decide
        row("Ob-La-Di, Ob-La-Da", "", "Ob-La-Di, Ob-La-Da");        // which dash? none
        row("anti-hero", "", "anti-hero");                          // a word's hyphen
        row("Title", "", "Title");
        row("-Title", "", "-Title");
        row("Artist-", "", "Artist-");
    }
    void namesFromTheFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, artist);
        QFETCH(QString, title);
        const LyricsQuery query = lyricsQueryFor(
            QStringLiteral("/music/") + name + QStringLiteral(".mp3"), FileTags{}, 1);
        QCOMPARE(query.artist, artist);
        QCOMPARE(query.title, title);
        QVERIFY(!query.fromTag);
    }

    // Asked once; the next play takes the lyrics from the cache, and a
    // track the server did not know is not asked again either.
    void askedOnceThenKept()
    {
        LyricsServer server;
        QTemporaryDir dir;
        server.add(QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("Live"), 3.2,
                   QStringLiteral("[00:00.50]first\n[00:01.50]second"));
        const QString known = taggedTrack(dir.path(), QStringLiteral("a.mp3"),
                                          QStringLiteral("Band"), QStringLiteral("Song"));
        const QString unknown = dir.path() + QStringLiteral("/03. Nobody - Nothing.mp3");
        QFile::copy(testData("cbr.mp3"), unknown);
        TrackLyrics lyrics;
        lyrics.setCache(LyricsCache(dir.path() + QStringLiteral("/cache")));
        lyrics.setServer(server.address());
        lyrics.setOnline(true);
        QSignalSpy changed(&lyrics, &TrackLyrics::changed);
        QString error;
        lyrics.load(known, 3000, &error);
        QVERIFY(lyrics.timeline().isEmpty()); // the answer comes later
        QVERIFY(changed.wait(5000));
        QCOMPARE(lyrics.timeline().wordsAt(600), QStringLiteral("first"));
        QVERIFY(QFile::exists(lyrics.cache().lyricsPath(lyrics.track())));

        lyrics.load(known, 3000, &error);
        QCOMPARE(lyrics.timeline().wordsAt(1600), QStringLiteral("second"));
        // Their timing fixed goes into the cached copy.
        lyrics.showSooner(300);
        lyrics.load(known, 3000, &error);
        QCOMPARE(read(lyrics.cache().lyricsPath(lyrics.track())),
                 QByteArray("[offset:300]\n[00:00.50]first\n[00:01.50]second"));
        lyrics.showSooner(-300);
        lyrics.load(known, 3000, &error);
        QCOMPARE(read(lyrics.cache().lyricsPath(lyrics.track())),
                 QByteArray("[offset:0]\n[00:00.50]first\n[00:01.50]second"));
        // Saved beside the track, never over a file there without asking.
        QVERIFY(lyrics.canSaveBeside());
        QVERIFY(lyrics.saveBeside(false, &error));
        const QString beside = dir.path() + QStringLiteral("/a.lrc");
        QCOMPARE(read(beside), QByteArray("[offset:0]\n[00:00.50]first\n[00:01.50]second"));
        QVERIFY(!lyrics.canSaveBeside()); // they lie beside it now
        write(beside, "mine");
        lyrics.load(known, 3000, &error);
        QVERIFY(!lyrics.saveBeside(false, &error));
        QVERIFY2(error.contains(QStringLiteral("already exists")), qPrintable(error));
        QCOMPARE(read(beside), QByteArray("mine"));
        QFile::remove(beside);
        lyrics.load(unknown, 3000, &error);
        QCOMPARE(lyrics.track().artist, QStringLiteral("Nobody"));
        QCOMPARE(lyrics.track().title, QStringLiteral("Nothing"));
        QVERIFY(changed.wait(5000));
        QVERIFY(lyrics.timeline().isEmpty());
        lyrics.load(unknown, 3000, &error);
        QTest::qWait(1200);
        QCOMPARE(server.requests().size(), 3); // get; get and search; nothing more
    }

    // A tag in Traditional characters finds a record kept in Simplified
    // ones: asked once more by the names in the other script, and kept by
    // the tag's own. Names without Chinese are asked once.
    void askedAgainInTheOtherScript()
    {
        LyricsServer server;
        QTemporaryDir dir;
        server.add(QStringLiteral("东风破"), QStringLiteral("周杰伦"), QStringLiteral("叶惠美"),
                   3.2, QStringLiteral("[00:00.50]一盏离愁"));
        const QString track = taggedTrack(dir.path(), QStringLiteral("a.mp3"),
                                          QStringLiteral("周杰倫"), QStringLiteral("東風破"));
        TrackLyrics lyrics;
        lyrics.setCache(LyricsCache(dir.path() + QStringLiteral("/cache")));
        lyrics.setServer(server.address());
        lyrics.setOnline(true);
        QSignalSpy changed(&lyrics, &TrackLyrics::changed);
        QString error;
        lyrics.load(track, 3000, &error);
        QVERIFY(changed.wait(8000));
        QCOMPARE(lyrics.timeline().wordsAt(600), QStringLiteral("一盏离愁"));
        QCOMPARE(lyrics.track().title, QStringLiteral("東風破")); // kept by the tag's names
        QVERIFY(QFile::exists(lyrics.cache().lyricsPath(lyrics.track())));
        QStringList asked;
        for (const LyricsServer::Request& request : server.requests())
            asked << request.path + u' ' + request.query.toString(QUrl::FullyDecoded);
        QVERIFY2(asked.size() >= 2, qPrintable(asked.join(u'\n')));
        QVERIFY2(asked.first().contains(QStringLiteral("東風破")), qPrintable(asked.first()));
        QVERIFY2(asked.last().contains(QStringLiteral("东风破")) &&
                     asked.last().contains(QStringLiteral("周杰伦")),
                 qPrintable(asked.last()));
        // The next play asks nothing: the cache holds them.
        const qsizetype before = server.requests().size();
        lyrics.load(track, 3000, &error);
        QCOMPARE(lyrics.timeline().wordsAt(600), QStringLiteral("一盏离愁"));
        QTest::qWait(300);
        QCOMPARE(server.requests().size(), before);
    }

    // A search lists every record of the server's for the names, by how
    // well each fits the track (synchronized, then the nearest length; plain
    // only and instrumental after); with every name and the length given,
    // /api/get's exact record too, once.
    void aSearchListsEveryRecordByFit()
    {
        LyricsServer server;
        server.add(QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("Live"), 3.4,
                   QStringLiteral("[00:00.50]live"));
        server.add(QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("Live"), 3.0, {},
                   QStringLiteral("plain words"));
        server.add(QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("Studio"), 3.1,
                   QStringLiteral("[00:00.90]mistimed"));
        server.add(QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("Inst"), 3.0, {},
                   {}, true);
        server.add(QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("Long"), 200,
                   QStringLiteral("[00:00.50]long"));
        LyricsLookup lookup;
        lookup.setServer(QUrl(server.address()));
        QSignalSpy listed(&lookup, &LyricsLookup::listed);
        QSignalSpy failed(&lookup, &LyricsLookup::failed);
        const quint64 asked =
            lookup.search({QStringLiteral("Band"), QStringLiteral("Song"), {}, 3, false});
        QVERIFY(listed.wait(5000));
        QCOMPARE(listed[0].at(0).toULongLong(), asked);
        const auto records = listed[0].at(1).value<std::vector<LyricsRecord>>();
        QStringList order;
        for (const LyricsRecord& record : records)
            order << record.album;
        QCOMPARE(order, (QStringList{QStringLiteral("Studio"), QStringLiteral("Live"),
                                     QStringLiteral("Long"), QStringLiteral("Live"),
                                     QStringLiteral("Inst")}));
        QCOMPARE(records[3].plain, QStringLiteral("plain words"));
        QCOMPARE(records[3].lyrics.kind, OnlineLyrics::Kind::PlainOnly);
        QCOMPARE(server.requests().size(), 1); // no album: no signature to get
        QCOMPARE(server.requests()[0].path, QStringLiteral("/api/search"));

        // Every name and the length: the exact record first asked, not listed twice.
        lookup.search(
            {QStringLiteral("Band"), QStringLiteral("Song"), QStringLiteral("Live"), 3, false});
        QVERIFY(listed.wait(5000));
        QCOMPARE(listed[1].at(1).value<std::vector<LyricsRecord>>().size(), size_t(5));
        QCOMPARE(server.requests()[1].path, QStringLiteral("/api/get"));
        QCOMPARE(server.requests()[2].path, QStringLiteral("/api/search"));

        // Nothing known, and an answer that is no LRCLIB JSON.
        lookup.search({QStringLiteral("Nobody"), QStringLiteral("Nothing"), {}, 3, false});
        QVERIFY(listed.wait(5000));
        QVERIFY(listed[2].at(1).value<std::vector<LyricsRecord>>().empty());
        server.answerNext(LyricsServer::Answer(200, "{not json"));
        lookup.search({QStringLiteral("Band"), QStringLiteral("Song"), {}, 3, false});
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed[0].at(1).toString(),
                 QStringLiteral("The lyrics server's answer cannot be read"));
    }

    // The user's choice holds: shown at once in place of the automatic one,
    // kept across a restart, never replaced by a later lookup; "no lyrics
    // for this track" keeps it without any.
    void theUsersChoiceHolds()
    {
        LyricsServer server;
        QTemporaryDir dir;
        server.add(QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("Live"), 3.2,
                   QStringLiteral("[00:00.50]automatic"));
        const QString track = taggedTrack(dir.path(), QStringLiteral("a.mp3"),
                                          QStringLiteral("Band"), QStringLiteral("Song"));
        const LyricsCache cache(dir.path() + QStringLiteral("/cache"));
        QString error;
        {
            TrackLyrics lyrics;
            lyrics.setCache(cache);
            lyrics.setServer(server.address());
            lyrics.setOnline(true);
            QSignalSpy changed(&lyrics, &TrackLyrics::changed);
            lyrics.load(track, 3000, &error);
            QVERIFY(changed.wait(5000));
            QCOMPARE(lyrics.timeline().wordsAt(600), QStringLiteral("automatic"));
            QCOMPARE(lyrics.recordInUse(),
                     qint64(1)); // the server's record, as the dialog marks it
            LyricsRecord chosen;
            chosen.id = 42;
            chosen.lyrics = {OnlineLyrics::Kind::Timed, QStringLiteral("[00:00.50]chosen"), 42};
            QVERIFY2(lyrics.useChosen(chosen, &error), qPrintable(error));
            QCOMPARE(lyrics.timeline().wordsAt(600), QStringLiteral("chosen")); // at once
            QCOMPARE(lyrics.chosenRecord(), std::optional<qint64>(42));
            QCOMPARE(lyrics.recordInUse(), qint64(42));
        }
        const qsizetype asked = server.requests().size();
        {
            TrackLyrics lyrics; // as after a restart
            lyrics.setCache(cache);
            lyrics.setServer(server.address());
            lyrics.setOnline(true);
            lyrics.load(track, 3000, &error);
            QCOMPARE(lyrics.timeline().wordsAt(600), QStringLiteral("chosen"));
            QTest::qWait(300);
            QCOMPARE(server.requests().size(), asked);
            QVERIFY(lyrics.chooseNone(&error));
            QVERIFY(lyrics.timeline().isEmpty());
        }
        TrackLyrics lyrics;
        lyrics.setCache(cache);
        lyrics.setServer(server.address());
        lyrics.setOnline(true);
        lyrics.load(track, 3000, &error);
        QTest::qWait(300);
        QVERIFY(lyrics.timeline().isEmpty());
        QCOMPARE(server.requests().size(), asked); // a kept miss asks nothing
        QCOMPARE(lyrics.chosenRecord(), std::optional<qint64>(0));
    }

    // A plain-only record chosen over synced lyrics found before: the
    // choice holds over the copy kept, across another track and a restart,
    // and its words are the plain lyrics at hand; a synced record chosen
    // after it holds in turn.
    void aPlainOnlyChoiceHoldsOverWhatWasKept()
    {
        LyricsServer server;
        QTemporaryDir dir;
        server.add(QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("Live"), 3.2,
                   QStringLiteral("[00:00.50]automatic"));
        const QString track = taggedTrack(dir.path(), QStringLiteral("a.mp3"),
                                          QStringLiteral("Band"), QStringLiteral("Song"));
        const QString other = trackWithLyrics(dir.path(), "b", "[00:01.00]b\n");
        const LyricsCache cache(dir.path() + QStringLiteral("/cache"));
        QString error;
        TrackLyrics lyrics;
        lyrics.setCache(cache);
        lyrics.setServer(server.address());
        lyrics.setOnline(true);
        QSignalSpy changed(&lyrics, &TrackLyrics::changed);
        lyrics.load(track, 3000, &error);
        QVERIFY(changed.wait(5000));
        QCOMPARE(lyrics.timeline().wordsAt(600), QStringLiteral("automatic"));
        LyricsRecord plain;
        plain.id = 7;
        plain.plain = QStringLiteral("words without\ntimes");
        plain.lyrics = {OnlineLyrics::Kind::PlainOnly, {}, 7};
        QVERIFY2(lyrics.useChosen(plain, &error), qPrintable(error));
        const auto holdsThePlainChoice = [&](TrackLyrics& shown) {
            QVERIFY(shown.hasPlainLyricsOnly());
            QCOMPARE(shown.plainTextAtHand(), plain.plain);
            QCOMPARE(shown.recordInUse(), qint64(7));
        };
        holdsThePlainChoice(lyrics);
        lyrics.load(other, 3000, &error); // next, then previous
        lyrics.load(track, 3000, &error);
        holdsThePlainChoice(lyrics);
        {
            TrackLyrics restarted;
            restarted.setCache(cache);
            restarted.load(track, 3000, &error);
            holdsThePlainChoice(restarted);
        }
        LyricsRecord synced;
        synced.id = 8;
        synced.lyrics = {OnlineLyrics::Kind::Timed, QStringLiteral("[00:00.50]chosen"), 8};
        QVERIFY(lyrics.useChosen(synced, &error));
        lyrics.load(other, 3000, &error);
        lyrics.load(track, 3000, &error);
        QCOMPARE(lyrics.timeline().wordsAt(600), QStringLiteral("chosen"));
    }

    // A lyrics file of junk bytes, or a folder named as one, is said once
    // to hold no lyrics, and the next source is taken: here the tag's.
    void aLyricsFileOfNoTextIsPassedOver_data()
    {
        QTest::addColumn<QByteArray>("junk"); // empty: a folder named Song.lrc
        QByteArray random(4096, '\0');
        for (int i = 0; i < random.size(); ++i)
            random[i] = char((i * 7919 + 13) % 251);
        QTest::newRow("junk bytes") << random;
        QTest::newRow("a folder") << QByteArray();
    }
    void aLyricsFileOfNoTextIsPassedOver()
    {
        QFETCH(QByteArray, junk);
        QTemporaryDir dir;
        const QString track =
            taggedTrack(dir.path(), QStringLiteral("Song.mp3"), QStringLiteral("Band"),
                        QStringLiteral("Song"), QStringLiteral("from the tag"));
        const QString lrc = dir.filePath(QStringLiteral("Song.lrc"));
        if (junk.isEmpty())
            QVERIFY(QDir().mkdir(lrc));
        else
            write(lrc, junk);
        TrackLyrics lyrics;
        lyrics.setCache(LyricsCache(dir.filePath(QStringLiteral("cache"))));
        QSignalSpy notices(&lyrics, &TrackLyrics::notice);
        QString error;
        lyrics.load(track, 3000, &error);
        const QStringList told =
            notices.isEmpty() ? QStringList{error} : QStringList{notices[0][0].toString()};
        QCOMPARE(notices.size() + (error.isEmpty() ? 0 : 1), 1);
        QVERIFY2(told[0].contains(QLatin1String("Song.lrc")) && !told[0].contains(dir.path()),
                 qPrintable(told[0]));
        QVERIFY(lyrics.hasPlainLyricsOnly());
        QCOMPARE(lyrics.plainTextAtHand(), QStringLiteral("from the tag"));
    }

    void offlineTellsOncePerRunAndAsksNothing()
    {
        LyricsServer server;
        QTemporaryDir dir;
        const QString track = taggedTrack(dir.path(), QStringLiteral("a.mp3"),
                                          QStringLiteral("Band"), QStringLiteral("Song"));
        TrackLyrics lyrics;
        lyrics.setCache(LyricsCache(dir.path() + QStringLiteral("/cache")));
        lyrics.setServer(server.address());
        QSignalSpy hints(&lyrics, &TrackLyrics::hint);
        QString error;
        lyrics.load(track, 3000, &error);
        lyrics.load(track, 3000, &error);
        QCOMPARE(hints.size(), 1);
        QTest::qWait(100);
        QVERIFY(server.requests().isEmpty());
        // Switched on while it plays: asked at once.
        lyrics.setOnline(true);
        QTRY_VERIFY_WITH_TIMEOUT(!server.requests().isEmpty(), 5000);
    }

    void aServerThatDoesNotAnswer()
    {
        LyricsServer server;
        server.answerNext({200, {}, {}, {}, true});
        LyricsLookup lookup;
        lookup.setServer(QUrl(server.address()));
        QSignalSpy failed(&lookup, &LyricsLookup::failed);
        QElapsedTimer clock;
        clock.start();
        lookup.find(kTrack);
        QVERIFY(failed.wait(15000));
        QVERIFY2(clock.elapsed() >= 9500 && clock.elapsed() < 12000,
                 qPrintable(QString::number(clock.elapsed())));

        // Nothing listens there at all: told at once.
        lookup.setServer(QUrl(QStringLiteral("http://127.0.0.1:9")));
        clock.restart();
        lookup.find(kTrack);
        QVERIFY(failed.wait(5000));
        QVERIFY(clock.elapsed() < 3000);
    }

    // A copy of the program without the lookup's module: each query is
    // told, after find() has given its number, that the lookup is not
    // installed, and no request goes out. With the module, it asks.
    void withoutItsModuleEachQueryFailsOnce()
    {
        LyricsServer server;
        server.answerNext({404, "{}", "application/json", {}});
        setHttpModuleFolders({QStringLiteral("/nonexistent")});
        QString why;
        QVERIFY(!loadHttpGet(&why));
        QVERIFY2(why.contains(QStringLiteral("orvel-http")), qPrintable(why));
        {
            LyricsLookup lookup;
            lookup.setServer(QUrl(server.address()));
            QSignalSpy failed(&lookup, &LyricsLookup::failed);
            const quint64 first = lookup.find(kTrack);
            const quint64 second = lookup.find(kTrack);
            QVERIFY(failed.isEmpty());
            QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 2, 5000);
            QCOMPARE(failed.at(0).at(0).toULongLong(), first);
            QCOMPARE(failed.at(1).at(0).toULongLong(), second);
            QCOMPARE(failed.at(0).at(1).toString(),
                     QStringLiteral("Looking up lyrics online is not installed with this copy of "
                                    "Orvel"));
            QVERIFY(server.requests().isEmpty());
        }
        setHttpModuleFolders({QStringLiteral(ORVEL_BUILD_DIR)});
        QVERIFY(loadHttpGet(&why));
    }

    // A server busy at every ask is given up on after three answers, and
    // one that asks for more than a minute at once: no endless asking.
    void aServerBusyForGood()
    {
        LyricsServer server;
        for (int i = 0; i < 5; ++i)
            server.answerNext({503, "{}", "application/json", {{"Retry-After", "0"}}});
        LyricsLookup lookup;
        lookup.setServer(QUrl(server.address()));
        QSignalSpy failed(&lookup, &LyricsLookup::failed);
        lookup.find(kTrack);
        QVERIFY(failed.wait(10000));
        QCOMPARE(server.requests().size(), 3);
        QCOMPARE(failed.at(0).at(1).toString(), QStringLiteral("The lyrics server is busy"));

        LyricsServer later;
        later.answerNext({503, "{}", "application/json", {{"Retry-After", "3600"}}});
        lookup.setServer(QUrl(later.address()));
        QTest::qWait(1000); // the spacing between two requests
        lookup.find(kTrack);
        QVERIFY(failed.wait(5000));
        QCOMPARE(later.requests().size(), 1);
    }

    // [ and ]: the total goes into the lyrics' own file when the track
    // changes, as its [offset:] line; every other byte stays.
    void theTimingFixedIsKeptInTheLyricsFile()
    {
        QTemporaryDir dir;
        const QString track = trackWithLyrics(
            dir.path(), "a", "[ar:X]\r\n[ti:\xC3\x84]\r\n[00:01.00]one\r\n[00:02.00]two\r\n");
        const QString other = dir.path() + QStringLiteral("/b.mp3");
        QFile::copy(testData("cbr.mp3"), other);
        const QString lrc = dir.path() + QStringLiteral("/a.lrc");
        TrackLyrics lyrics;
        lyrics.setCache(LyricsCache(dir.path() + QStringLiteral("/cache")));
        QSignalSpy hints(&lyrics, &TrackLyrics::timingShown);
        QString error;
        lyrics.load(track, 3000, &error);
        for (int i = 0; i < 3; ++i)
            lyrics.showSooner(100);
        QCOMPARE(hints.last().at(0).toString(), QStringLiteral("Lyrics 0.3 s sooner"));
        QCOMPARE(lyrics.shownSoonerMs(), 300);
        lyrics.load(other, 3000, &error);
        QCOMPARE(read(lrc),
                 "[ar:X]\r\n[ti:\xC3\x84]\r\n[offset:300]\r\n[00:01.00]one\r\n[00:02.00]two\r\n");

        lyrics.load(track, 3000, &error);
        QCOMPARE(lyrics.shownSoonerMs(), 0);
        QCOMPARE(lyrics.timeline().wordsAt(700), QStringLiteral("one"));
        lyrics.showSooner(-100);
        lyrics.showSooner(-100);
        QCOMPARE(hints.last().at(0).toString(), QStringLiteral("Lyrics 0.1 s sooner"));
        lyrics.clear();
        QCOMPARE(read(lrc),
                 "[ar:X]\r\n[ti:\xC3\x84]\r\n[offset:100]\r\n[00:01.00]one\r\n[00:02.00]two\r\n");
    }

    // Lyrics from a tag stay in the tag: their timing goes with a copy in
    // the cache, which the next play reads.
    void theTimingOfTagLyricsIsKeptInTheCache()
    {
        QTemporaryDir dir;
        const QString track =
            taggedTrack(dir.path(), QStringLiteral("a.mp3"), QStringLiteral("Band"),
                        QStringLiteral("Song"), QStringLiteral("[00:01.00]one\n[00:02.00]two"));
        const QByteArray before = read(track);
        TrackLyrics lyrics;
        lyrics.setCache(LyricsCache(dir.path() + QStringLiteral("/cache")));
        QString error;
        lyrics.load(track, 3000, &error);
        QCOMPARE(lyrics.timeline().wordsAt(1000), QStringLiteral("one"));
        lyrics.showSooner(-200);
        lyrics.clear();
        QCOMPARE(read(track), before);
        lyrics.load(track, 3000, &error);
        QCOMPARE(lyrics.timeline().wordsAt(1100), std::nullopt);
        QCOMPARE(lyrics.timeline().wordsAt(1200), QStringLiteral("one"));
    }

    // A lyrics file that cannot be written: said once, and the timing is
    // kept in the cache, where the next play finds it.
    // Root may write any file, but a file without a write bit was made
    // read-only by its owner: it stays as it is for root too.
    void aReadOnlyLyricsFileKeepsTheTimingInTheCache()
    {
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/album");
        QDir().mkpath(folder);
        const QString track = trackWithLyrics(folder, "a", "[00:01.00]one\n");
        const QString lrc = folder + QStringLiteral("/a.lrc");
        QFile(lrc).setPermissions(QFile::ReadOwner);
        QFile(folder).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        TrackLyrics lyrics;
        lyrics.setCache(LyricsCache(dir.path() + QStringLiteral("/cache")));
        QSignalSpy notices(&lyrics, &TrackLyrics::notice);
        QString error;
        lyrics.load(track, 3000, &error);
        lyrics.showSooner(300);
        lyrics.load(track, 3000, &error);
        QCOMPARE(notices.size(), 1);
        QCOMPARE(read(lrc), QByteArray("[00:01.00]one\n"));
        QCOMPARE(lyrics.shownSoonerMs(), 300);
        QFile(folder).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // An editor beside the player saves the lyrics file (by writing a new
    // file and renaming it over the old one, as most do): read again.
    void aLyricsFileSavedWhilePlayingIsReadAgain()
    {
        QTemporaryDir dir;
        const QString track = trackWithLyrics(dir.path(), "a", "[00:01.00]one\n");
        const QString lrc = dir.path() + QStringLiteral("/a.lrc");
        TrackLyrics lyrics;
        lyrics.setCache(LyricsCache(dir.path() + QStringLiteral("/cache")));
        QSignalSpy changed(&lyrics, &TrackLyrics::changed);
        QString error;
        lyrics.load(track, 3000, &error);
        for (const QByteArray& words : {QByteArray("first edit"), QByteArray("second edit")}) {
            const QString saved = dir.path() + QStringLiteral("/a.lrc.new");
            write(saved, "[00:01.00]" + words + "\n");
            QVERIFY(::rename(QFile::encodeName(saved), QFile::encodeName(lrc)) == 0);
            QTRY_COMPARE_WITH_TIMEOUT(lyrics.timeline().wordsAt(1000), QString::fromUtf8(words),
                                      3000);
        }
        QCOMPARE(changed.size(), 2);
    }
    // A link in the cache names a file the player must not write (here a
    // stand-in for /etc/shadow): what is kept replaces the link with a file
    // of the player's own, made before the start or while the track plays.
    void aLinkInTheCacheIsReplacedNotWrittenThrough_data()
    {
        QTest::addColumn<bool>("beforeTheStart");
        QTest::newRow("made before the start") << true;
        QTest::newRow("made while the track plays") << false;
    }
    void aLinkInTheCacheIsReplacedNotWrittenThrough()
    {
        QFETCH(const bool, beforeTheStart);
        LyricsServer server;
        QTemporaryDir dir;
        server.add(QStringLiteral("Song"), QStringLiteral("Band"), QStringLiteral("Live"), 3,
                   QStringLiteral("[00:00.50]first"));
        const QString track = taggedTrack(dir.path(), QStringLiteral("a.mp3"),
                                          QStringLiteral("Band"), QStringLiteral("Song"));
        const QString secret = dir.filePath(QStringLiteral("shadow"));
        write(secret, "root:secret:19000::::::\n");
        QFile(secret).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        TrackLyrics lyrics;
        lyrics.setCache(LyricsCache(dir.filePath(QStringLiteral("cache"))));
        lyrics.setServer(server.address());
        lyrics.setOnline(true);
        const LyricsQuery query = lyricsQueryFor(track, 3);
        const auto makeLinks = [&] {
            QDir().mkpath(lyrics.cache().folder());
            const QString base = lyrics.cache().lyricsPath(query).chopped(4);
            for (const char* suffix : {".lrc", ".offset"})
                QVERIFY(QFile::link(secret, base + QLatin1String(suffix)));
        };
        if (beforeTheStart)
            makeLinks();
        QSignalSpy changed(&lyrics, &TrackLyrics::changed);
        QString error;
        lyrics.load(track, 3000, &error);
        if (!beforeTheStart)
            makeLinks();
        QVERIFY(changed.wait(5000));
        QCOMPARE(lyrics.timeline().wordsAt(600), QStringLiteral("first"));
        // The timing fixed, kept in the cached copy.
        lyrics.showSooner(100);
        lyrics.load(track, 3000, &error);
        QCOMPARE(read(secret), QByteArray("root:secret:19000::::::\n"));
        const QFileInfo kept(lyrics.cache().lyricsPath(query));
        QVERIFY(!kept.isSymLink());
        QCOMPARE(read(kept.filePath()), QByteArray("[offset:100]\n[00:00.50]first"));
    }

    // Another program writes the lyrics file in place (truncates it and
    // writes its first half, pauses, then writes the rest into the same
    // file) just as the track changes: the timing goes into the file once it
    // has been quiet, and no line of it is lost, however long the pause.
    void aFileWrittenInPlaceMeanwhileLosesNoLine_data()
    {
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("0.1 s") << 100;
        QTest::newRow("0.5 s") << 500;
        QTest::newRow("1.5 s") << 1500;
    }
    void aFileWrittenInPlaceMeanwhileLosesNoLine()
    {
        QFETCH(int, pauseMs);
        QTemporaryDir dir;
        QByteArray lines;
        for (int i = 0; i < 20; ++i)
            lines +=
                "[00:" + QByteArray::number(10 + i) + ".00]line " + QByteArray::number(i) + "\n";
        const QString track = trackWithLyrics(dir.path(), "a", lines);
        const QString other = trackWithLyrics(dir.path(), "b", "[00:01.00]b\n");
        const QString lrc = dir.filePath(QStringLiteral("a.lrc"));
        TrackLyrics lyrics;
        lyrics.setCache(LyricsCache(dir.filePath(QStringLiteral("cache"))));
        QString error;
        lyrics.load(track, 3000, &error);
        for (int press = 0; press < 3; ++press)
            lyrics.showSooner(-100); // ]
        const QByteArray first = lines.left(lines.size() / 2);
        QProcess writer;
        writer.start(QStringLiteral("sh"),
                     {QStringLiteral("-c"),
                      QStringLiteral("exec 3>\"$1\"; printf %s \"$2\" >&3; sleep \"$4\"; "
                                     "printf %s \"$3\" >&3"),
                      QStringLiteral("sh"), lrc, QString::fromUtf8(first),
                      QString::fromUtf8(lines.mid(first.size())),
                      QString::number(pauseMs / 1000.0)});
        QTRY_COMPARE_WITH_TIMEOUT(read(lrc), first, 5000);
        lyrics.load(other, 3000, &error); // the track changes
        QVERIFY(writer.waitForFinished(5000));
        QCOMPARE(writer.exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(read(lrc), "[offset:-300]\n" + lines,
                                  BesideTrackWrite::kQuietMs + 3000);
        QVERIFY(!lyrics.cache().offset(lyrics.track()));
    }

    // One that keeps changing is left to the program writing it: the
    // timing goes to the cache, and the user is told.
    void aFileThatKeepsChangingKeepsTheTimingInTheCache()
    {
        QTemporaryDir dir;
        const QString track = trackWithLyrics(dir.path(), "a", "[00:01.00]one\n");
        const QString lrc = dir.filePath(QStringLiteral("a.lrc"));
        TrackLyrics lyrics;
        lyrics.setCache(LyricsCache(dir.filePath(QStringLiteral("cache"))));
        QSignalSpy notices(&lyrics, &TrackLyrics::notice);
        QString error;
        lyrics.load(track, 3000, &error);
        const LyricsQuery query = lyrics.track();
        lyrics.showSooner(200);
        int edits = 0;
        QTimer editor;
        connect(&editor, &QTimer::timeout,
                [&] { write(lrc, "[00:01.00]one, edit " + QByteArray::number(++edits) + "\n"); });
        editor.start(100);
        write(lrc, "[00:01.00]one, edit 0\n");
        lyrics.clear();
        QVERIFY(notices.wait(TimingWriter::kLongestWaitMs + 2000));
        editor.stop();
        QVERIFY2(notices.at(0).at(0).toString().contains(QStringLiteral("keeps changing")),
                 qPrintable(notices.at(0).at(0).toString()));
        QVERIFY(!read(lrc).contains("offset"));
        QCOMPARE(lyrics.cache().offset(query), qint64(200));
    }

    // Lyrics over 64 KB are read off the window's thread: they show when
    // read, said by changed(); a track changed meanwhile keeps its own.
    void largeLyricsShowWhenReadAndNeverOnTheNextTrack()
    {
        QTemporaryDir dir;
        QByteArray large;
        for (int i = 0; large.size() < 200 * 1024; ++i)
            large += "[" + QByteArray::number(i / 60 % 60).rightJustified(2, '0') + ":" +
                     QByteArray::number(i % 60).rightJustified(2, '0') + ".00]large " +
                     QByteArray::number(i) + "\n";
        const QString big = trackWithLyrics(dir.path(), "big", large);
        const QString small = trackWithLyrics(dir.path(), "small", "[00:01.00]small\n");
        TrackLyrics lyrics;
        lyrics.setCache(LyricsCache(dir.filePath(QStringLiteral("cache"))));
        QSignalSpy changed(&lyrics, &TrackLyrics::changed);
        QString error;
        lyrics.load(big, 3000, &error);
        QVERIFY(lyrics.timeline().isEmpty()); // not yet read
        QVERIFY(changed.wait(5000));
        QCOMPARE(lyrics.timeline().wordsAt(1000), QStringLiteral("large 1"));
        lyrics.load(big, 3000, &error);
        lyrics.load(small, 3000, &error); // before the large one is read
        QTest::qWait(500);
        QCOMPARE(lyrics.timeline().wordsAt(1000), QStringLiteral("small"));
    }

    // Of two [offset:] lines the reader takes the last: the fix goes there,
    // and reads back as the user pressed it.
    void twoOffsetLinesTheOneReadIsTheOneWritten()
    {
        QTemporaryDir dir;
        const QString track =
            trackWithLyrics(dir.path(), "a", "[offset:100]\n[00:02.00]two\n[offset:500]\n");
        TrackLyrics lyrics;
        lyrics.setCache(LyricsCache(dir.filePath(QStringLiteral("cache"))));
        QString error;
        lyrics.load(track, 3000, &error);
        QCOMPARE(lyrics.timeline().wordsAt(1500), QStringLiteral("two"));
        for (int press = 0; press < 3; ++press)
            lyrics.showSooner(-100); // ]
        lyrics.load(track, 3000, &error);
        QCOMPARE(read(dir.filePath(QStringLiteral("a.lrc"))),
                 QByteArray("[offset:100]\n[00:02.00]two\n[offset:200]\n"));
        QVERIFY(!lyrics.timeline().wordsAt(1799));
        QCOMPARE(lyrics.timeline().wordsAt(1800), QStringLiteral("two"));
    }
};

QTEST_GUILESS_MAIN(TestOnlineLyrics)
#include "tst_onlinelyrics.moc"
