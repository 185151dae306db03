// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlayerRig.h"
#include "queue/PlayQueue.h"

#include "base/LocalPath.h"
#include "playlist/FolderScan.h"
#include "playlist/PlaylistFiles.h"
#include "queue/QueueState.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
Track trackAt(const QString& path, const QString& album = {})
{
    Track track;
    track.span = FileSpan{path};
    track.key = wholeFileKey(path);
    track.title = QFileInfo(path).completeBaseName();
    track.album = album;
    return track;
}

std::vector<Track> tracks(std::initializer_list<const char*> names)
{
    std::vector<Track> made;
    for (const char* name : names)
        made.push_back(
            trackAt(QStringLiteral("/music/") + QString::fromUtf8(name) + QStringLiteral(".mp3")));
    return made;
}

// Bytes in another encoding, as iconv writes them.
QByteArray encoded(const QByteArray& utf8, const QString& encoding)
{
    QProcess iconv;
    iconv.start(QStringLiteral("iconv"),
                {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), encoding});
    iconv.write(utf8);
    iconv.closeWriteChannel();
    iconv.waitForFinished(10000);
    return iconv.readAllStandardOutput();
}

QStringList names(std::initializer_list<const char*> texts)
{
    QStringList made;
    for (const char* text : texts)
        made << QString::fromUtf8(text);
    return made;
}

QStringList order(const PlayQueue& queue)
{
    QStringList titles;
    for (int place = 0; place < queue.size(); ++place)
        titles << queue.trackAt(place).title;
    return titles;
}
} // namespace

class TestQueue : public QObject
{
    Q_OBJECT

private slots:
    // Shuffle is a mapping over the queue: every track once, the selected one
    // first; off again, the queue's own order goes on from the selected one.
    void shuffleTracksKeepsTheSelectedOne()
    {
        PlayQueue queue;
        queue.replace(tracks({"a", "b", "c", "d", "e", "f", "g", "h"}));
        queue.select(3);
        queue.setShuffle(ShuffleMode::Tracks, 7);
        QCOMPARE(queue.current(), 0);
        QCOMPARE(queue.trackAt(0).title, QStringLiteral("d"));
        QStringList shuffled = order(queue);
        QVERIFY(shuffled != names({"d", "a", "b", "c", "e", "f", "g", "h"}));
        shuffled.sort();
        QCOMPARE(shuffled, names({"a", "b", "c", "d", "e", "f", "g", "h"}));
        QCOMPARE(order(queue), [&] {
            PlayQueue again;
            again.replace(tracks({"a", "b", "c", "d", "e", "f", "g", "h"}));
            again.select(3);
            again.setShuffle(ShuffleMode::Tracks, 7);
            return order(again);
        }()); // one seed, one order: a test can follow it
        queue.select(5);
        const QString selected = queue.trackAt(5).title;
        queue.setShuffle(ShuffleMode::Off, 0);
        QCOMPARE(order(queue), names({"a", "b", "c", "d", "e", "f", "g", "h"}));
        QCOMPARE(queue.trackAt(queue.current()).title, selected);
    }

    // A shuffled order kept from before comes back as it was; what is no
    // whole order of the queue changes nothing.
    void aKeptShuffleComesBack()
    {
        PlayQueue queue;
        queue.replace(tracks({"a", "b", "c", "d", "e"}));
        queue.setShuffle(ShuffleMode::Tracks, 5);
        const std::vector<int> kept = queue.playOrder();
        const QStringList played = order(queue);
        PlayQueue again;
        again.replace(tracks({"a", "b", "c", "d", "e"}));
        for (const std::vector<int>& wrong :
             {std::vector<int>{0, 1, 2, 3}, {0, 1, 2, 3, 3}, {0, 1, 2, 3, 5}, {-1, 0, 1, 2, 3}})
            QVERIFY(!again.setShuffledOrder(ShuffleMode::Tracks, wrong));
        QCOMPARE(again.shuffle(), ShuffleMode::Off);
        QVERIFY(again.setShuffledOrder(ShuffleMode::Tracks, kept));
        QCOMPARE(order(again), played);
        again.setShuffle(ShuffleMode::Off, 0);
        QCOMPARE(order(again), names({"a", "b", "c", "d", "e"}));
    }

    // Albums in a random order, each whole and in its own order, the
    // selected one's first; a track with no album named goes by its folder.
    void shuffleAlbumsKeepsEachAlbumWhole()
    {
        PlayQueue queue;
        std::vector<Track> made;
        for (const char* album : {"A", "B", "C", "D"}) {
            for (int n = 1; n <= 3; ++n)
                made.push_back(
                    trackAt(QStringLiteral("/music/%1/%2.mp3").arg(QString::fromUtf8(album)).arg(n),
                            QString::fromUtf8(album)));
        }
        made.push_back(trackAt(QStringLiteral("/loose/x.mp3")));
        made.push_back(trackAt(QStringLiteral("/loose/y.mp3")));
        queue.replace(std::move(made));
        queue.select(7); // C's second track
        queue.setShuffle(ShuffleMode::Albums, 3);
        QCOMPARE(queue.trackAt(queue.current()).span.path, QStringLiteral("/music/C/2.mp3"));
        QStringList albums;
        for (int place = 0; place < queue.size(); ++place) {
            const Track& track = queue.trackAt(place);
            const QString album = track.album.isEmpty() ? QStringLiteral("loose") : track.album;
            if (albums.isEmpty() || albums.last() != album)
                albums << album;
            if (place > 0 && queue.trackAt(place - 1).album == track.album)
                QVERIFY(queue.trackAt(place - 1).span.path < track.span.path);
        }
        QCOMPARE(albums.size(), 5); // each album once, in one piece
        QCOMPARE(albums.first(), QStringLiteral("C"));
        QCOMPARE(order(queue).mid(0, 3), names({"1", "2", "3"}));
    }

    // Edits in the play order: play next (a track queued already moves),
    // removal (the selection goes on to the next track), a drag, the end.
    void editsKeepTheSelection()
    {
        PlayQueue queue;
        queue.replace(tracks({"a", "b", "c", "d", "e"}));
        queue.select(1);
        queue.moveAfter(queue.currentId(), {4, 3});
        QCOMPARE(order(queue), names({"a", "b", "d", "e", "c"}));
        QCOMPARE(queue.current(), 1);
        queue.insertAfter(queue.currentId(), tracks({"x", "a"}));
        QCOMPARE(order(queue), names({"b", "x", "a", "d", "e", "c"}));
        QCOMPARE(queue.trackAt(queue.current()).title, QStringLiteral("b"));
        queue.move({0}, 6); // the selected one dragged to the end
        QCOMPARE(order(queue), names({"x", "a", "d", "e", "c", "b"}));
        QCOMPARE(queue.current(), 5);
        queue.move({3, 4}, 0);
        QCOMPARE(order(queue), names({"e", "c", "x", "a", "d", "b"}));
        queue.select(2);
        queue.remove({2, 3});
        QCOMPARE(order(queue), names({"e", "c", "d", "b"}));
        QCOMPARE(queue.trackAt(queue.current()).title, QStringLiteral("d"));
        queue.remove({2, 3}); // the selection at the end goes back
        QCOMPARE(queue.trackAt(queue.current()).title, QStringLiteral("c"));
        queue.append(tracks({"e", "f"}));
        QCOMPARE(order(queue), names({"c", "e", "f"}));
        queue.remove({-1, 9}); // no such places
        QCOMPARE(queue.size(), 3);
        queue.clear();
        QCOMPARE(queue.current(), -1);
        QCOMPARE(queue.idAt(0), kNoTrackId);
    }

    // In shuffle, play next goes right after the selected track in both
    // orders, so that turning shuffle off still plays it next.
    void playNextInShuffleHoldsWhenShuffleEnds()
    {
        PlayQueue queue;
        queue.replace(tracks({"a", "b", "c", "d", "e", "f"}));
        queue.setShuffle(ShuffleMode::Tracks, 11);
        const QString selected = queue.trackAt(queue.current()).title;
        queue.insertAfter(queue.currentId(), tracks({"n"}));
        QCOMPARE(queue.trackAt(queue.current() + 1).title, QStringLiteral("n"));
        queue.setShuffle(ShuffleMode::Off, 0);
        QCOMPARE(queue.trackAt(queue.current()).title, selected);
        QCOMPARE(queue.trackAt(queue.current() + 1).title, QStringLiteral("n"));
        QCOMPARE(queue.size(), 7);
    }

    // What played, walked back: each track once, tracks no longer queued
    // passed over.
    void whatPlayedGoesBack()
    {
        PlayQueue queue;
        queue.replace(tracks({"a", "b", "c", "d"}));
        for (int place : {2, 0, 3, 1})
            queue.notePlayed(queue.idAt(place));
        queue.remove({3});
        const TrackId b = queue.idOfKey(QStringLiteral("/music/b.mp3"));
        QCOMPARE(queue.track(queue.takePlayedBefore(b)).title, QStringLiteral("a"));
        QCOMPARE(queue.track(queue.takePlayedBefore(queue.idOfKey(QStringLiteral("/music/a.mp3"))))
                     .title,
                 QStringLiteral("c"));
        QCOMPARE(queue.takePlayedBefore(b), kNoTrackId);
    }

    // Each playlist format with the entries users' playlists hold: a plain
    // name, one in a subfolder, an absolute path, a percent-escaped file
    // URL, Chinese names, and what is skipped with its reason: a missing
    // file, a stream, a folder and a pipe named like songs (a pipe is never
    // opened, so nothing hangs).
    void eachPlaylistFormatWithOddEntries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text"); // "@" stands for the folder, "%@" for its URL
        QTest::addColumn<QString>("encoding");
        const QByteArray m3u = "#EXTM3U\r\n"
                               "#EXTINF:3,Orvel Band - Morning\r\n"
                               "01 Morning.mp3\r\n"
                               "sub/\xe6\x99\xb4\xe5\xa4\xa9.mp3\r\n"
                               "# a comment\r\n"
                               "@/03 Night.mp3\r\n"
                               "%@/%E6%AD%8C%20%231.mp3\r\n"
                               "gone.mp3\r\n"
                               "http://radio.example/stream.mp3\r\n"
                               "Live.mp3\r\n"
                               "pipe.mp3\r\n";
        QTest::newRow("M3U8, a byte-order mark, CR LF")
            << QStringLiteral("list.m3u8") << QByteArray("\xef\xbb\xbf" + m3u) << QString();
        QTest::newRow("M3U in Big5") << QStringLiteral("list.m3u") << m3u << QStringLiteral("BIG5");
        QTest::newRow("PLS") << QStringLiteral("list.pls")
                             << QByteArray("[playlist]\nNumberOfEntries=9\n"
                                           "File1=01 Morning.mp3\nTitle1=Orvel Band - Morning\n"
                                           "Length1=3\n"
                                           "File2=sub/\xe6\x99\xb4\xe5\xa4\xa9.mp3\n"
                                           "File3=@/03 Night.mp3\n"
                                           "File4=%@/%E6%AD%8C%20%231.mp3\n"
                                           "File5=gone.mp3\n"
                                           "File6=http://radio.example/stream.mp3\n"
                                           "File7=Live.mp3\nFile8=pipe.mp3\nVersion=2\n")
                             << QString();
        QTest::newRow("XSPF")
            << QStringLiteral("list.xspf")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\"><trackList>\n"
                          "<track><location>01%20Morning.mp3</location><title>Morning</title>"
                          "<creator>Orvel Band</creator><duration>3000</duration></track>\n"
                          "<track><location>sub/%E6%99%B4%E5%A4%A9.mp3</location></track>\n"
                          "<track><location>%@/03%20Night.mp3</location></track>\n"
                          "<track><location>%@/%E6%AD%8C%20%231.mp3</location></track>\n"
                          "<track><location>gone.mp3</location></track>\n"
                          "<track><location>http://radio.example/stream.mp3</location></track>\n"
                          "<track><location>Live.mp3</location></track>\n"
                          "<track><location>pipe.mp3</location></track>\n"
                          "</trackList></playlist>\n")
            << QString();
    }
    void eachPlaylistFormatWithOddEntries()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QFETCH(QString, encoding);
        PlayerRig rig;
        const QString folder = rig.album;
        QVERIFY(QDir(folder).mkpath(QStringLiteral("sub")));
        QVERIFY(QFile::copy(rig.track("02 Noon.mp3"), folder + QStringLiteral("/sub/晴天.mp3")));
        QVERIFY(QFile::copy(rig.track("03 Night.mp3"), folder + QStringLiteral("/歌 #1.mp3")));
        QVERIFY(QDir(folder).mkpath(QStringLiteral("Live.mp3")));
        QCOMPARE(mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe.mp3")).constData(), 0600),
                 0);
        text.replace("%@", fileUrlFor(folder).toUtf8()).replace("@", folder.toUtf8());
        if (!encoding.isEmpty())
            text = encoded(text, encoding);
        QFile list(folder + u'/' + name);
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(text);
        list.close();

        QString reason;
        QVERIFY2(rig.player.open(list.fileName(), &reason), qPrintable(reason));
        QCOMPARE(titlesInOrder(rig.player), names({"01 Morning", "晴天", "03 Night", "歌 #1"}));
        QCOMPARE(rig.playing(), QStringLiteral("01 Morning"));
        QVERIFY(rig.player.currentDir().isEmpty()); // no folder: the queue is the playlist's
        QStringList told;
        for (const QList<QVariant>& notice : std::as_const(rig.notices))
            told << notice.at(0).toString();
        QCOMPARE(told.size(), 4);
        QVERIFY2(told[0].startsWith(QStringLiteral("Missing: ")) &&
                     told[0].endsWith(QStringLiteral("gone.mp3\"")),
                 qPrintable(told[0]));
        QVERIFY2(told[1].contains(QStringLiteral("not a file")), qPrintable(told[1]));
        QVERIFY2(told[2].contains(QStringLiteral("folder, pipe or device")) &&
                     told[2].endsWith(QStringLiteral("Live.mp3\"")),
                 qPrintable(told[2]));
        QVERIFY2(told[3].endsWith(QStringLiteral("pipe.mp3\"")), qPrintable(told[3]));
        if (name != QLatin1String("list.m3u")) { // Big5 has no name for 歌's escapes: as listed
            const Track& first = rig.player.queue().trackAt(0);
            QCOMPARE(first.artist, QStringLiteral("Orvel Band"));
        }
        QCOMPARE(rig.errors.size(), 0);
    }

    // The queue saved and opened again: the same tracks in the same order,
    // paths below the playlist's folder relative, others absolute, a name
    // that is not UTF-8 as a file URL that keeps its bytes.
    void aSavedQueueOpensAgain()
    {
        PlayerRig rig;
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("Outside.mp3"));
        QVERIFY(QFile::copy(rig.track("02 Noon.mp3"), outside));
        // Big5 for 晴天, a name Qt's own file functions cannot make or remove.
        const QByteArray legacyBytes = QFile::encodeName(rig.album) + "/\xb4\xb8\xa4\xd1.mp3";
        QVERIFY(QFile::copy(rig.track("03 Night.mp3"), rig.track("tmp")));
        QCOMPARE(::rename(QFile::encodeName(rig.track("tmp")).constData(), legacyBytes.constData()),
                 0);
        const auto removeLegacy = qScopeGuard([&] { ::unlink(legacyBytes.constData()); });
        QVERIFY(QFile::copy(rig.track("03 Night.mp3"), rig.track("#hash.mp3")));
        rig.player.scanFolder(rig.album);
        std::vector<Track> more;
        more.push_back(trackAt(outside));
        rig.player.addToQueue(std::move(more));
        const QStringList queued = titlesInOrder(rig.player);
        QCOMPARE(queued.size(), 6);
        QTRY_VERIFY(everyTagRead(rig.player));

        const QString saved = rig.album + QStringLiteral("/Favourites.m3u8");
        QString reason;
        QVERIFY2(savePlaylist(saved, rig.player.queue().tracksInQueueOrder(), &reason),
                 qPrintable(reason));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(text.startsWith("#EXTM3U\n#EXTINF:"), text.constData());
        QVERIFY2(text.contains("\n01 Morning.mp3\n"), text.constData());
        QVERIFY2(text.contains("\n./#hash.mp3\n"), text.constData());
        QVERIFY2(text.contains("\n" + QFile::encodeName(outside) + '\n'), text.constData());
        QVERIFY2(text.contains("/%B4%B8%A4%D1.mp3\n"), text.constData());
        QVERIFY2(text.contains("#EXTINF:3,01 Morning\n01 Morning.mp3\n"), text.constData());

        rig.player.clearQueue();
        QVERIFY2(rig.player.open(saved, &reason), qPrintable(reason));
        QCOMPARE(titlesInOrder(rig.player), queued);
        QCOMPARE(rig.player.queue().trackAt(queued.size() - 1).span.path, outside);
        QCOMPARE(rig.errors.size() + rig.notices.size(), 0);
    }

    // A playlist that names nothing here, or that is no text at all, is
    // refused in words, and what plays goes on.
    void aPlaylistOfNothingIsRefused()
    {
        PlayerRig rig;
        rig.player.scanFolder(rig.album);
        rig.player.play();
        const QString empty = rig.album + QStringLiteral("/empty.m3u");
        QFile file(empty);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#EXTM3U\ngone.mp3\n");
        file.close();
        QString reason;
        QVERIFY(!rig.player.open(empty, &reason));
        QVERIFY2(reason.contains(QStringLiteral("names no track that is here")) &&
                     reason.contains(QStringLiteral("gone.mp3")),
                 qPrintable(reason));
        QVERIFY(!rig.player.open(rig.album + QStringLiteral("/nothing.pls"), &reason));
        QVERIFY2(reason.contains(QStringLiteral("missing")), qPrintable(reason));
        QCOMPARE(rig.playing(), QStringLiteral("01 Morning"));
        QCOMPARE(rig.player.fileCount(), 3);
    }

    // Previous in shuffle goes back through what played, also across a
    // jump the user made in the list; at its start it stays.
    void previousInShuffleGoesBackThroughWhatPlayed()
    {
        PlayerRig rig;
        for (const char* name : {"04 Dusk.mp3", "05 Late.mp3", "06 Small Hours.mp3"})
            QVERIFY(QFile::copy(rig.track("03 Night.mp3"), rig.track(name)));
        rig.player.scanFolder(rig.album);
        rig.player.setShuffle(ShuffleMode::Tracks);
        rig.player.play();
        QStringList heard{rig.playing()};
        rig.player.next();
        heard << rig.playing();
        rig.playToEnd(); // by itself, without a gap
        heard << rig.playing();
        rig.player.playTrack(rig.player.queue().idAt(5)); // a jump from the list
        heard << rig.playing();
        QCOMPARE(heard.size(), 4);
        QCOMPARE(QSet<QString>(heard.begin(), heard.end()).size(), 4);
        for (int back = 2; back >= 0; --back) {
            rig.player.previous();
            QCOMPARE(rig.playing(), heard[back]);
        }
        rig.player.previous(); // nothing played before it: it starts again
        QCOMPARE(rig.playing(), heard[0]);
        QCOMPARE(rig.player.position(), qint64(0));
        QCOMPARE(rig.errors.size() + rig.notices.size(), 0);
    }

    // Play next while a track plays: the track decoded ahead is chosen
    // again, so the one put next is what follows without a gap; turning
    // shuffle on does the same.
    void playNextIsWhatFollows()
    {
        PlayerRig rig;
        rig.player.scanFolder(rig.album);
        rig.player.select(2); // 03 Night, 1 s: the next track is opened at once
        rig.player.play();
        QCOMPARE(rig.player.device()->queuedFile(), QString()); // the last
        rig.player.select(0); // as next and previous do, while it plays
        rig.player.playNext(std::vector<int>{0});
        // After the track that plays, not after the selection.
        QCOMPARE(titlesInOrder(rig.player), names({"02 Noon", "03 Night", "01 Morning"}));
        QCOMPARE(rig.player.device()->queuedFile(), rig.track("01 Morning.mp3"));
        rig.playToEnd();
        QCOMPARE(rig.playing(), QStringLiteral("01 Morning"));
        QCOMPARE(rig.player.cursorRow(), 3);
        rig.player.setRepeatMode(RepeatMode::One);
        QCOMPARE(rig.player.device()->queuedFile(), rig.track("01 Morning.mp3"));
        rig.player.setRepeatMode(RepeatMode::Off);
        QCOMPARE(rig.player.device()->queuedFile(), QString()); // the last: nothing follows
        rig.player.setShuffle(ShuffleMode::Tracks);
        QCOMPARE(rig.player.queue().current(), 0);
        QCOMPARE(rig.player.device()->queuedFile(), rig.player.queue().trackAt(1).span.path);
        QCOMPARE(rig.errors.size() + rig.notices.size(), 0);
    }

    // An album in its disc folders opens as one queue: the folders in the
    // natural order of their names, each in title order; a folder that has
    // music at its top plays only that; a loop of links is walked once.
    void anAlbumInItsDiscFolders_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("expected"); // in the order they play
        QTest::newRow("CD1 to CD10")
            << names({"CD10", "CD2", "CD1"}) << names({"CD1", "CD2", "CD10"});
        QTest::newRow("Disc") << names({"Disc 2", "Disc 1", "Disc 11"})
                              << names({"Disc 1", "Disc 2", "Disc 11"});
        QTest::newRow("Disk, CD 1")
            << names({"Disk 10", "Disk 9", "CD 1"}) << names({"CD 1", "Disk 9", "Disk 10"});
        QTest::newRow("Chinese") << names({"光碟10", "光碟2", "光碟1"})
                                 << names({"光碟1", "光碟2", "光碟10"});
        QTest::newRow("Russian") << names({"Диск 12", "Диск 3", "Диск 1"})
                                 << names({"Диск 1", "Диск 3", "Диск 12"});
    }
    void anAlbumInItsDiscFolders()
    {
        QFETCH(QStringList, folders);
        QFETCH(QStringList, expected);
        PlayerRig rig;
        QTemporaryDir album;
        for (const QString& folder : std::as_const(folders)) {
            QVERIFY(QDir(album.path()).mkpath(folder));
            for (const char* name : {"2 Two.mp3", "1 One.mp3"})
                QVERIFY(QFile::copy(rig.track("03 Night.mp3"),
                                    album.filePath(folder + u'/' + QString::fromUtf8(name))));
        }
        QVERIFY(QDir(album.path()).mkpath(QStringLiteral(".hidden")));
        QVERIFY(QFile::copy(rig.track("03 Night.mp3"),
                            album.filePath(QStringLiteral(".hidden/x.mp3"))));
        // A link back to the album, and one to a disc folder (named to come
        // right after it): each folder once.
        QVERIFY(QFile::link(album.path(), album.filePath(expected[0] + QStringLiteral("/back"))));
        QVERIFY(QFile::link(album.filePath(expected[2]),
                            album.filePath(expected[2] + QStringLiteral(" (link)"))));
        const SoundFileCount count = countSoundFiles(album.path());
        QCOMPARE(count.files, 6);
        QCOMPARE(count.folders, 3);
        QString reason;
        QVERIFY2(rig.player.open(album.path(), &reason), qPrintable(reason));
        QStringList played;
        for (int place = 0; place < rig.player.queue().size(); ++place) {
            const Track& track = rig.player.queue().trackAt(place);
            played << QFileInfo(track.span.path).dir().dirName() + u'/' + track.title;
        }
        QStringList want;
        for (const QString& folder : std::as_const(expected))
            want << folder + QStringLiteral("/1 One") << folder + QStringLiteral("/2 Two");
        QCOMPARE(played, want);
        QCOMPARE(rig.player.currentDir(), album.path());

        // Music at the top: that alone.
        QVERIFY(QFile::copy(rig.track("03 Night.mp3"), album.filePath(QStringLiteral("Top.mp3"))));
        rig.player.openFolder(album.path());
        QCOMPARE(titlesInOrder(rig.player), names({"Top"}));
    }

    // The kept queue reads back as it was written: a cue sheet's track from
    // its sheet, a name with a newline, one that is not UTF-8; what is gone
    // is said.
    void theKeptQueueReadsBack()
    {
        QTemporaryDir dir;
        QFile image(dir.filePath(QStringLiteral("image.wav")));
        QVERIFY(image.open(QIODevice::WriteOnly));
        image.write(QByteArray(4096, '\0'));
        image.close();
        QFile sheet(dir.filePath(QStringLiteral("image.cue")));
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        sheet.write("FILE \"image.wav\" WAVE\n  TRACK 01 AUDIO\n    TITLE \"One\"\n"
                    "    INDEX 01 00:00:00\n  TRACK 02 AUDIO\n    TITLE \"Two\"\n"
                    "    INDEX 01 00:01:00\n");
        sheet.close();
        const QString odd = dir.filePath(QStringLiteral("line\nbreak.mp3"));
        QVERIFY(QFile::copy(testData("cbr.mp3"), odd));
        const QByteArray legacy = QFile::encodeName(dir.path()) + "/Caf\xe9.mp3";
        QVERIFY(QFile::copy(testData("cbr.mp3"), dir.filePath(QStringLiteral("tmp"))));
        QCOMPARE(::rename(QFile::encodeName(dir.filePath(QStringLiteral("tmp"))).constData(),
                          legacy.constData()),
                 0);
        const auto removeLegacy = qScopeGuard([&] { ::unlink(legacy.constData()); });
        const std::vector<Track> sheetTracks = tracksIn(dir.path()).tracks;
        QueueState state;
        for (const Track& track : sheetTracks) {
            if (track.isCueTrack())
                state.tracks.insert(state.tracks.begin(), track); // Two before One
        }
        QCOMPARE(state.tracks.size(), size_t(2));
        state.tracks.push_back(trackAt(odd));
        state.tracks.push_back(trackAt(pathFromBytes(legacy)));
        state.tracks.push_back(trackAt(dir.filePath(QStringLiteral("gone.mp3"))));
        state.lastPlayed = state.tracks[0].key;
        state.playOrder = {4, 2, 0, 1, 3};
        QStringList skipped;
        const QueueState back = parseQueueState(queueStateText(state), &skipped);
        QVERIFY(back.playOrder.empty()); // gone.mp3 is gone: the order kept means nothing now
        QCOMPARE(back.tracks.size(), size_t(4));
        for (size_t i = 0; i < 4; ++i) {
            QCOMPARE(back.tracks[i].key, state.tracks[i].key);
            QCOMPARE(back.tracks[i].span, state.tracks[i].span);
        }
        QCOMPARE(back.tracks[0].title, QStringLiteral("Two"));
        QCOMPARE(back.lastPlayed, state.tracks[0].key);
        QCOMPARE(skipped.size(), 1);
        QVERIFY2(skipped[0].contains(QStringLiteral("gone.mp3")), qPrintable(skipped[0]));
        QVERIFY(back.folder.isEmpty());
        QueueState whole = state;
        whole.tracks.pop_back();
        whole.playOrder = {3, 2, 0, 1};
        QCOMPARE(parseQueueState(queueStateText(whole), &skipped).playOrder, whole.playOrder);

        // The sheet gone: its tracks are said to be gone, the rest comes back.
        QVERIFY(QFile::remove(sheet.fileName()));
        skipped.clear();
        state.playOrder.clear();
        QCOMPARE(parseQueueState(queueStateText(state), &skipped).tracks.size(), size_t(2));
        QCOMPARE(skipped.size(), 3);
    }

    void repeatOnePlaysTheTrackAgainWithoutAGap()
    {
        PlayerRig rig;
        rig.player.scanFolder(rig.album);
        rig.player.setRepeatMode(RepeatMode::One);
        rig.player.play();
        const quint64 session = rig.output->session();
        QSignalSpy joined(rig.player.device(), &MediaPlayer::joined);
        rig.playToEnd();
        // Joined in the same stream: its first sample right after its last.
        QCOMPARE(joined.size(), 1);
        QCOMPARE(rig.output->session(), session);
        QCOMPARE(rig.playing(), QStringLiteral("01 Morning"));
        QVERIFY2(rig.player.position() <= 1, qPrintable(QString::number(rig.player.position())));
        QVERIFY(!rig.player.isRepeatWaitPending());
        // The file gone meanwhile: at its end the player says why it stops.
        QVERIFY(QFile::remove(rig.track("01 Morning.mp3")));
        rig.player.setRepeatMode(RepeatMode::Off);
        rig.player.setRepeatMode(RepeatMode::One); // looked for again
        QCOMPARE(rig.notices.size(), 0);
        rig.playToEnd();
        QCOMPARE(rig.player.state(), PlayState::Stopped);
        QCOMPARE(rig.notices.size(), 1);
        QVERIFY2(rig.notices[0].at(0).toString().startsWith(QStringLiteral("Missing: ")),
                 qPrintable(rig.notices[0].at(0).toString()));
    }
};

QTEST_GUILESS_MAIN(TestQueue)
#include "tst_queue.moc"
