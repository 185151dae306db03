// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/Library.h"
#include "library/LibraryCatalog.h"
#include "library/LibraryIndexer.h"
#include "library/LibraryScan.h"
#include "playback/HeardTime.h"

#include "base/LocalPath.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
const QString kData = QStringLiteral(ORVEL_TEST_DATA);

bool copy(const QString& fixture, const QString& to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    return QFile::copy(kData + u'/' + fixture, to);
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList keysOf(const std::vector<LibrarySearchHit>& hits)
{
    QStringList keys;
    for (const LibrarySearchHit& hit : hits)
        keys << hit.key;
    return keys;
}

int playCountOf(const Library& library, const QString& key)
{
    const auto catalog = library.catalog();
    const auto place = catalog->byKey.constFind(key);
    return place == catalog->byKey.constEnd() ? -1 : catalog->tracks[size_t(*place)].playCount;
}

// The child that scans a folder as an ordinary user (nobody, when the test
// runs as root) and prints what it found: files, read, unreadable folders.
int scanAsUser(const QString& folder)
{
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        return 3;
    const LibraryScanResult result = scanLibraryFolder(folder, {});
    std::printf("%d %d %d\n", result.files, result.read, int(result.unreadable.size()));
    return 0;
}

// The child that a test kills in the middle of its scan: it scans the
// folder into the database, slowly enough to be caught.
int scanAsChild(const QString& folder, const QString& database)
{
    LibraryStore store;
    QString message;
    if (store.open(database, &message) == LibraryStore::Opening::Failed)
        return 2;
    LibraryScanCalls calls;
    calls.take = [&](std::vector<LibraryTrack>&& tracks) {
        QString reason;
        store.put(tracks, &reason);
        QThread::msleep(20);
    };
    scanLibraryFolder(folder, store.knownFiles(), calls);
    return 0;
}
} // namespace

class TestLibrary : public QObject
{
    Q_OBJECT
private slots:
    // The library fills from its folders on its own thread, with progress;
    // finds a track by a line of its lyrics (its tag's, its lyrics file's);
    // then follows the folders as the user changes them: a file copied in,
    // written in place, renamed (its play count kept) and removed shows
    // within two seconds.
    void aLibraryFillsAndFollowsItsFolders()
    {
        QTemporaryDir home;
        const QString music = home.filePath(QStringLiteral("Music"));
        const QString album = music + QStringLiteral("/周杰倫/葉惠美/CD1");
        QVERIFY(copy(QStringLiteral("uslt.mp3"), album + QStringLiteral("/01 以父之名.mp3")));
        QVERIFY(copy(QStringLiteral("one_second.mp3"), album + QStringLiteral("/02 晴天.mp3")));
        QVERIFY(write(album + QStringLiteral("/02 晴天.lrc"), "[00:01.00]故事的小黃花\n"));
        QVERIFY(copy(QStringLiteral("one_second.flac"), music + QStringLiteral("/Other/x.flac")));

        Library library;
        QSignalSpy progressed(&library, &Library::progressed);
        QSignalSpy changed(&library, &Library::changed);
        library.start(home.filePath(QStringLiteral("data/library.sqlite")), {music});
        QTRY_VERIFY_WITH_TIMEOUT(library.catalog()->tracks.size() == 3, 10000);
        QVERIFY(!progressed.isEmpty());
        QCOMPARE(progressed.last().at(0).toInt(), 3);
        const QString sunny = album + QStringLiteral("/02 晴天.mp3");
        QCOMPARE(keysOf(library.search(QStringLiteral("小黄花"))), QStringList{sunny});
        const std::vector<LibrarySearchHit> sung = library.search(QStringLiteral("unsynced two"));
        QCOMPARE(sung.size(), size_t(1));
        QCOMPARE(sung[0].line.ms, qint64(700));
        QCOMPARE(library.catalog()->albums.size(), size_t(2));

        library.notePlayed(sunny);
        QTRY_COMPARE(playCountOf(library, sunny), 1);

        // Each change as a user makes it, each seen within two seconds.
        const QString added = music + QStringLiteral("/Other/new.ogg");
        QVERIFY(copy(QStringLiteral("one_second.ogg"), added));
        QTRY_VERIFY_WITH_TIMEOUT(library.catalog()->byKey.contains(added), 2000);

        const QString renamed = album + QStringLiteral("/02 晴天 (live).mp3");
        QVERIFY(QFile::rename(sunny, renamed));
        QTRY_VERIFY_WITH_TIMEOUT(library.catalog()->byKey.contains(renamed), 2000);
        QVERIFY(!library.catalog()->byKey.contains(sunny));
        QCOMPARE(playCountOf(library, renamed), 1);

        {
            // Written in place, as a tag editor does: a longer file.
            QFile file(renamed);
            QVERIFY(file.open(QIODevice::Append));
            QVERIFY(file.write(QByteArray(4096, '\0')) == 4096);
        }
        const qint64 grown = QFileInfo(renamed).size();
        LibraryStore look(QStringLiteral("look"));
        QString message;
        QVERIFY(look.openChecked(home.filePath(QStringLiteral("data/library.sqlite")), &message));
        QTRY_VERIFY_WITH_TIMEOUT(
            look.trackOfKey(renamed) && look.trackOfKey(renamed)->size == grown, 2000);

        // A lyrics file written beside a track that did not change.
        const QString named = album + QStringLiteral("/01 以父之名.mp3");
        QVERIFY(library.search(QStringLiteral("微涼的晨露")).empty());
        QVERIFY(write(album + QStringLiteral("/01 以父之名.lrc"), "[00:02.00]微涼的晨露\n"));
        QTRY_VERIFY_WITH_TIMEOUT(
            keysOf(library.search(QStringLiteral("微凉的晨露"))) == QStringList{named}, 2000);

        QVERIFY(QFile::remove(added));
        QTRY_VERIFY_WITH_TIMEOUT(!library.catalog()->byKey.contains(added), 2000);
        QCOMPARE(library.catalog()->tracks.size(), size_t(3));
    }

    // A whole album copied in, as a file manager copies it, is taken in
    // one pass once it settles.
    void anAlbumCopiedInIsTakenInOnePass()
    {
        QTemporaryDir home;
        const QString music = home.filePath(QStringLiteral("Music"));
        QVERIFY(copy(QStringLiteral("one_second.mp3"), music + QStringLiteral("/A/1.mp3")));
        LibraryIndexer indexer(std::make_shared<std::atomic<bool>>(false));
        QSignalSpy scanned(&indexer, &LibraryIndexer::scanned);
        indexer.open(home.filePath(QStringLiteral("library.sqlite")));
        indexer.setFolders({music});
        scanned.clear();
        for (int track = 1; track <= 20; ++track)
            QVERIFY(copy(QStringLiteral("one_second.ogg"),
                         music + QStringLiteral("/Burst/%1.ogg").arg(track)));
        QVERIFY(scanned.wait(3000));
        QTest::qWait(LibraryIndexer::kLongestWaitMs); // no second pass comes
        QCOMPARE(scanned.size(), 1);
        QCOMPARE(scanned.last().at(0).value<std::shared_ptr<const LibraryCatalog>>()->tracks.size(),
                 size_t(21));
    }

    // Killed in the middle of a scan: the database opens as it was (not
    // damaged), keeps what was stored, and the next scan reads only the rest.
    void aScanKilledHalfWayGoesOnFromThere()
    {
        QTemporaryDir home;
        const QString music = home.filePath(QStringLiteral("Music"));
        constexpr int kFolders = 60;
        for (int i = 0; i < kFolders; ++i)
            QVERIFY(copy(QStringLiteral("one_second.mp3"),
                         music + QStringLiteral("/Album %1/01 Song.mp3").arg(i)));
        const QString database = home.filePath(QStringLiteral("library.sqlite"));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORVEL_TEST_SCAN"), music + u'\n' + database);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        const auto stored = [&] {
            QSqlDatabase look =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("look"));
            look.setDatabaseName(database);
            int count = 0;
            if (look.open()) {
                QSqlQuery query(look);
                if (query.exec(QStringLiteral("SELECT count(*) FROM tracks")) && query.next())
                    count = query.value(0).toInt();
            }
            look = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("look"));
            return count;
        };
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(database) && stored() >= 5, 20000);
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        LibraryStore store;
        QString message;
        QCOMPARE(store.open(database, &message), LibraryStore::Opening::Opened);
        const int kept = int(store.tracks().size());
        QVERIFY2(kept >= 5 && kept < kFolders, qPrintable(QString::number(kept)));
        const LibraryScanResult rest = scanLibraryFolder(music, store.knownFiles());
        QCOMPARE(rest.read, kFolders - kept);
        QCOMPARE(rest.files, kFolders);
    }

    // What a collection holds at its worst: a folder of 100,000 files, a
    // FIFO named like a song, a file that grows while it is read, a loop of
    // links. The scan ends, and what plays is in the library.
    void badFoldersEndTheScanNever()
    {
        QTemporaryDir home;
        const QString music = home.filePath(QStringLiteral("Music"));
        const QString crowded = music + QStringLiteral("/crowded");
        QVERIFY(QDir().mkpath(crowded));
        for (int i = 0; i < 100000; ++i) {
            QFile file(crowded + QStringLiteral("/%1.jpg").arg(i));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(copy(QStringLiteral("one_second.mp3"), crowded + QStringLiteral("/song.mp3")));
        QVERIFY(::mkfifo(QFile::encodeName(music + QStringLiteral("/x.mp3")).constData(), 0644) ==
                0);
        QVERIFY(QFile::link(music, music + QStringLiteral("/crowded/loop")));
        const QString growing = music + QStringLiteral("/growing.mp3");
        QVERIFY(copy(QStringLiteral("one_second.mp3"), growing));
        std::atomic<bool> done = false;
        std::thread writer([&] {
            QFile file(growing);
            if (!file.open(QIODevice::Append))
                return;
            const QByteArray more(16384, '\x55');
            for (int i = 0; i < 2000 && !done; ++i) { // 32 MB at most
                file.write(more);
                file.flush();
                QThread::usleep(500);
            }
        });
        QElapsedTimer clock;
        clock.start();
        const LibraryScanResult result = scanLibraryFolder(music, {});
        done = true;
        writer.join();
        QCOMPARE(result.files, 2); // the song and the growing one: the FIFO is no sound file
        QVERIFY(std::any_of(result.found.begin(), result.found.end(), [&](const LibraryTrack& t) {
            return t.track.key == crowded + QStringLiteral("/song.mp3") && t.track.lengthMs > 0;
        }));
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    }

    // A subfolder the user may not read, as an ordinary user (root reads
    // everything): told once, passed over, the rest scanned.
    void anUnreadableSubfolderIsPassedOver()
    {
        QTemporaryDir home;
        QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                               QFile::ReadOther | QFile::ExeOther);
        const QString music = home.filePath(QStringLiteral("Music"));
        QVERIFY(copy(QStringLiteral("one_second.mp3"), music + QStringLiteral("/A/1.mp3")));
        QVERIFY(copy(QStringLiteral("one_second.mp3"), music + QStringLiteral("/locked/2.mp3")));
        for (const QString& path :
             {music, music + QStringLiteral("/A"), music + QStringLiteral("/A/1.mp3")})
            QFile::setPermissions(
                path, QFile::permissions(path) | QFile::ReadOther |
                          (QFileInfo(path).isDir() ? QFile::ExeOther : QFile::Permissions()));
        QFile::setPermissions(music + QStringLiteral("/locked"), QFile::Permissions());
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORVEL_TEST_SCAN_AS_USER"), music);
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        QFile::setPermissions(music + QStringLiteral("/locked"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // One file seen and read; one folder told.
        QCOMPARE(QString::fromLatin1(child.readAllStandardOutput()).trimmed(),
                 QStringLiteral("1 1 1"));
    }

    // A long first scan shows what it has stored as it goes, not all at the
    // end (here at every folder; the player's every three seconds).
    void aLongScanShowsTheLibraryFilling()
    {
        QTemporaryDir home;
        const QString music = home.filePath(QStringLiteral("Music"));
        for (int album = 0; album < 3; ++album)
            QVERIFY(copy(QStringLiteral("one_second.mp3"),
                         music + QStringLiteral("/Album %1/1.mp3").arg(album)));
        LibraryIndexer indexer(std::make_shared<std::atomic<bool>>(false));
        indexer.setShownEveryMs(0);
        QSignalSpy scanned(&indexer, &LibraryIndexer::scanned);
        indexer.open(home.filePath(QStringLiteral("library.sqlite")));
        indexer.setFolders({music});
        std::vector<size_t> sizes;
        for (const QList<QVariant>& told : std::as_const(scanned)) {
            if (told.at(1).toBool())
                sizes.push_back(
                    told.at(0).value<std::shared_ptr<const LibraryCatalog>>()->tracks.size());
        }
        QCOMPARE(sizes, (std::vector<size_t>{1, 2, 3})); // growing, a folder at a time
        QVERIFY(!scanned.last().at(1).toBool());         // then the pass's end
        QCOMPARE(scanned.last().at(0).value<std::shared_ptr<const LibraryCatalog>>()->tracks.size(),
                 size_t(3));
    }

    // A database that cannot grow (a full disk; here its page limit, which
    // SQLite answers the same way): the scan stops and says so, and what
    // was stored before stays.
    void aFullDiskStopsTheScanAndLosesNothing()
    {
        QTemporaryDir home;
        const QString music = home.filePath(QStringLiteral("Music"));
        QVERIFY(copy(QStringLiteral("one_second.mp3"), music + QStringLiteral("/A/1.mp3")));
        LibraryIndexer indexer(std::make_shared<std::atomic<bool>>(false));
        QSignalSpy notices(&indexer, &LibraryIndexer::notice);
        QSignalSpy scanned(&indexer, &LibraryIndexer::scanned);
        indexer.open(home.filePath(QStringLiteral("library.sqlite")));
        indexer.setFolders({music});
        QVERIFY(notices.isEmpty());
        QCOMPARE(scanned.last().at(0).value<std::shared_ptr<const LibraryCatalog>>()->tracks.size(),
                 size_t(1));

        QSqlQuery full(QSqlDatabase::database(QStringLiteral("library-indexer")));
        QVERIFY(full.exec(QStringLiteral("PRAGMA page_count")) && full.next());
        QVERIFY(full.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(full.value(0).toInt())));
        for (int i = 0; i < 40; ++i)
            QVERIFY(copy(QStringLiteral("one_second.mp3"),
                         music + QStringLiteral("/B/%1 %2.mp3").arg(i).arg(QString(200, u'x'))));
        indexer.setFolders({music});
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices[0][0].toString().contains(QStringLiteral("full")),
                 qPrintable(notices[0][0].toString()));
        const auto after = scanned.last().at(0).value<std::shared_ptr<const LibraryCatalog>>();
        QVERIFY(after->byKey.contains(music + QStringLiteral("/A/1.mp3")));
    }

    // A library found damaged is moved aside and built again from the
    // folders; the play counts come back from the backup, which is not
    // written over before they do.
    void aDamagedLibraryIsRebuiltWithItsPlayCounts()
    {
        QTemporaryDir home;
        const QString music = home.filePath(QStringLiteral("Music"));
        const QString song = music + QStringLiteral("/A/1.mp3");
        QVERIFY(copy(QStringLiteral("one_second.mp3"), song));
        const QString database = home.filePath(QStringLiteral("library.sqlite"));
        {
            LibraryIndexer first(std::make_shared<std::atomic<bool>>(false));
            first.open(database);
            first.setFolders({music});
            first.notePlayed(song, 1767312000000);
            first.notePlayed(song, 1767312300000);
            QString reason;
            LibraryStore kept(QStringLiteral("kept"));
            QString message;
            QCOMPARE(kept.open(database, &message), LibraryStore::Opening::Opened);
            QVERIFY2(kept.backUp(&reason), qPrintable(reason));
        }
        for (const char* suffix : {"-wal", "-shm"})
            QFile::remove(database + QLatin1String(suffix));
        QVERIFY(write(database, QByteArray(8192, 'x')));
        const QByteArray backup = [&] {
            QFile file(database + QStringLiteral(".backup"));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        LibraryIndexer again(std::make_shared<std::atomic<bool>>(false));
        QSignalSpy opened(&again, &LibraryIndexer::opened);
        QSignalSpy scanned(&again, &LibraryIndexer::scanned);
        again.open(database);
        QCOMPARE(opened.last().at(0).value<LibraryStore::Opening>(),
                 LibraryStore::Opening::Rebuilt);
        QVERIFY(!opened.last().at(1).toString().isEmpty());
        // Not backed up over before the counts are back.
        QFile sameBackup(database + QStringLiteral(".backup"));
        QVERIFY(sameBackup.open(QIODevice::ReadOnly));
        QCOMPARE(sameBackup.readAll(), backup);
        again.setFolders({music});
        const auto catalog = scanned.last().at(0).value<std::shared_ptr<const LibraryCatalog>>();
        QCOMPARE(catalog->tracks.size(), size_t(1));
        QCOMPARE(catalog->tracks[0].playCount, 2);
        QCOMPARE(catalog->tracks[0].lastPlayedMs, qint64(1767312300000));
    }

    // Albums by album artist and album, the discs of one merged; a
    // compilation's tracks under one entry; the lists newest and most first.
    void theCatalogGroupsAlbumsAndArtists()
    {
        const auto track = [](const QString& path, const QString& artist,
                              const QString& albumArtist, const QString& album, int disc,
                              int number, int year) {
            CatalogTrack made;
            made.key = path;
            made.artist = artist;
            made.albumArtist = albumArtist;
            made.album = album;
            made.disc = disc;
            made.number = number;
            made.year = year;
            return made;
        };
        std::vector<CatalogTrack> tracks{
            track(QStringLiteral("/m/J/Ye/CD2/01.mp3"), QStringLiteral("周杰倫"), {},
                  QStringLiteral("葉惠美"), 2, 1, 2003),
            track(QStringLiteral("/m/J/Ye/CD1/02.mp3"), QStringLiteral("周杰倫"), {},
                  QStringLiteral("葉惠美"), 1, 2, 2003),
            track(QStringLiteral("/m/J/Fan/01.mp3"), QStringLiteral("周杰倫"), {},
                  QStringLiteral("范特西"), 1, 1, 2001),
            track(QStringLiteral("/m/Hits/01.mp3"), QStringLiteral("A"), {}, QStringLiteral("Hits"),
                  1, 1, 1999),
            track(QStringLiteral("/m/Hits/02.mp3"), QStringLiteral("B"), {}, QStringLiteral("Hits"),
                  1, 2, 1999),
            track(QStringLiteral("/m/Duo/01.mp3"), QStringLiteral("C feat. D"), QStringLiteral("C"),
                  QStringLiteral("Duo"), 1, 1, 2010),
            track(QStringLiteral("/m/untagged/1.mp3"), {}, {}, {}, 0, 0, 0),
        };
        tracks[2].playCount = 3;
        tracks[2].lastPlayedMs = 100;
        tracks[4].playCount = 1;
        tracks[4].lastPlayedMs = 200;
        for (int i = 0; i < int(tracks.size()); ++i)
            tracks[size_t(i)].addedMs = 1000 + i;
        const LibraryCatalog catalog = catalogOf(std::move(tracks));
        QCOMPARE(catalog.albums.size(), size_t(5));
        QStringList artists;
        for (const LibraryCatalog::Artist& artist : catalog.artists)
            artists << artist.name;
        // In the user's collation (Han before Latin in Chinese); then the
        // tracks with no artist, and the compilations last.
        QCOMPARE(artists.size(), 4);
        QVERIFY(artists[2].isEmpty() && !catalog.artists[2].compilation);
        QVERIFY(artists[3].isEmpty() && catalog.artists[3].compilation);
        QVERIFY(artists.contains(QStringLiteral("C")));
        // 周杰倫's albums in year order, the CD folders of 葉惠美 one album, disc by disc.
        const std::vector<int> his = catalog.tracksOfArtist(int(artists.indexOf(u"周杰倫")));
        QStringList paths;
        for (int i : his)
            paths << catalog.tracks[size_t(i)].path();
        QCOMPARE(paths, (QStringList{QStringLiteral("/m/J/Fan/01.mp3"),
                                     QStringLiteral("/m/J/Ye/CD1/02.mp3"),
                                     QStringLiteral("/m/J/Ye/CD2/01.mp3")}));
        QCOMPARE(catalog.tracksOfArtist(3).size(), size_t(2)); // the compilation
        // The albums listed artist by artist, each one's in year order.
        QStringList albums;
        for (int album : catalog.albumOrder)
            albums << catalog.albums[size_t(album)].name;
        const qsizetype first = albums.indexOf(QStringLiteral("范特西"));
        QCOMPARE(albums.mid(first, 2),
                 (QStringList{QStringLiteral("范特西"), QStringLiteral("葉惠美")}));
        QCOMPARE(albums.size(), 5);
        QCOMPARE(albums.last(), QStringLiteral("Hits"));
        QCOMPARE(catalog.mostPlayed(10), (std::vector<int>{2, 4}));
        QCOMPARE(catalog.recentlyPlayed(10), (std::vector<int>{4, 2}));
        QCOMPARE(catalog.recentlyAdded(2), (std::vector<int>{6, 5}));
    }

    // A play counts once half the track, or four minutes, has been heard:
    // a seek forward and a pause count nothing.
    void aPlayCountsOnceHalfIsHeard_data()
    {
        QTest::addColumn<qint64>("length");
        QTest::addColumn<QList<qint64>>("positions"); // -N: a seek to N
        QTest::addColumn<int>("countedAt");           // the report that counts it, -1: none
        QTest::newRow("half heard")
            << qint64(4000) << QList<qint64>{500, 1000, 1500, 2000, 2500} << 3;
        QTest::newRow("a seek past half") << qint64(4000) << QList<qint64>{500, -3500, 3900} << -1;
        QTest::newRow("paused, then on")
            << qint64(4000) << QList<qint64>{900, 900, 900, 1800, 2000} << 4;
        QTest::newRow("four minutes of a long one")
            << qint64(3600000) << QList<qint64>{-239000, 239900, 240000, 240500} << -1;
        QList<qint64> steady;
        for (qint64 ms = 900; ms <= 241000; ms += 900)
            steady << ms;
        QTest::newRow("four minutes heard") << qint64(3600000) << steady << int(240000 / 900);
        QTest::newRow("length not known") << qint64(-1) << QList<qint64>{500, 1000} << -1;
    }
    void aPlayCountsOnceHalfIsHeard()
    {
        QFETCH(qint64, length);
        QFETCH(QList<qint64>, positions);
        QFETCH(int, countedAt);
        HeardTime heard;
        heard.start(length);
        int counted = -1;
        for (int i = 0; i < positions.size(); ++i) {
            if (positions[i] < 0) {
                heard.seeked(-positions[i]);
            } else if (heard.reached(positions[i])) {
                QCOMPARE(counted, -1); // once
                counted = i;
            }
        }
        QCOMPARE(counted, countedAt);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (const QStringList scan = qEnvironmentVariable("ORVEL_TEST_SCAN").split(u'\n');
        scan.size() == 2)
        return scanAsChild(scan[0], scan[1]);
    if (qEnvironmentVariableIsSet("ORVEL_TEST_SCAN_AS_USER"))
        return scanAsUser(qEnvironmentVariable("ORVEL_TEST_SCAN_AS_USER"));
    TestLibrary test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_library.moc"
