// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/LibraryCatalog.h"
#include "library/LibraryScan.h"
#include "library/LibraryStore.h"
#include "library/SearchText.h"

#include "base/LocalPath.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace
{
LibraryTrack stored(const QString& path, const QString& title, int place = 0)
{
    LibraryTrack made;
    made.track.span = FileSpan{path, place > 0 ? place * 1000 : 0,
                               place > 0 ? place * 1000 + 900 : -1, place > 0 ? 75 : 0};
    made.track.key = place > 0 ? cueTrackKey(path, place) : wholeFileKey(path);
    made.track.fromCueSheet = place > 0;
    made.track.title = title;
    made.track.tagTitle = title;
    made.track.artist = QStringLiteral("周杰倫");
    made.track.album = QStringLiteral("葉惠美");
    made.track.number = 3;
    made.track.lengthMs = 269000;
    made.track.loudness.trackGain = -6.5;
    made.track.lyricsFiles = {path + QStringLiteral(" lyrics")};
    made.size = 4096;
    made.modifiedNs = 1700000000123456789;
    made.inode = 42;
    made.addedMs = 1767225600000;
    return made;
}

QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestLibraryStore : public QObject
{
    Q_OBJECT
private slots:
    // What goes in comes back as it was: a title that looks like SQL is a
    // title, a name that is not UTF-8 keeps its bytes, a cue sheet's track
    // its span; a track stored again keeps its play count.
    void tracksComeBackAsTheyWent()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("library.sqlite"));
        QString message;
        QString reason;
        const QString legacy = pathFromBytes("/music/Caf\xe9/\xa4\xeb\xab\x47.mp3");
        std::vector<LibraryTrack> tracks{
            stored(QStringLiteral("/music/a.mp3"), QStringLiteral("'); DROP TABLE tracks; --")),
            stored(legacy, QStringLiteral("月亮")),
            stored(QStringLiteral("/music/image.flac"), QStringLiteral("Two"), 2)};
        tracks[0].track.tagPicture = TagPicture::Present;
        tracks[1].track.tagPicture = TagPicture::None;
        {
            LibraryStore store;
            QCOMPARE(store.open(path, &message), LibraryStore::Opening::Created);
            QCOMPARE(store.schemaVersion(), LibraryStore::kSchemaVersion);
            QVERIFY2(store.put(tracks, &reason), qPrintable(reason));
            QVERIFY2(store.notePlayed(tracks[1].track.key, 1767312000000, &reason),
                     qPrintable(reason));
            QVERIFY(store.notePlayed(tracks[1].track.key, 1767312300000, &reason));
            tracks[1].track.title = QStringLiteral("月亮代表我的心"); // read again from its tag
            QVERIFY(store.put({tracks[1]}, &reason));
        }
        LibraryStore again(QStringLiteral("again"));
        QCOMPARE(again.open(path, &message), LibraryStore::Opening::Opened);
        const std::vector<LibraryTrack> back = again.tracks();
        QCOMPARE(back.size(), size_t(3));
        QCOMPARE(back[0].track.title, QStringLiteral("'); DROP TABLE tracks; --"));
        QCOMPARE(back[1].track.span.path, legacy);
        QCOMPARE(back[1].track.key, legacy);
        QCOMPARE(back[1].track.title, QStringLiteral("月亮代表我的心"));
        QCOMPARE(back[1].playCount, 2);
        QCOMPARE(back[1].lastPlayedMs, qint64(1767312300000));
        QCOMPARE(back[2].track.key, cueTrackKey(QStringLiteral("/music/image.flac"), 2));
        QCOMPARE(back[2].track.span, tracks[2].track.span);
        QVERIFY(back[2].track.isCueTrack());
        QCOMPARE(back[0].track.loudness.trackGain, std::optional<double>(-6.5));
        QCOMPARE(back[0].track.loudness.albumGain, std::nullopt);
        QCOMPARE(back[0].track.lyricsFiles, tracks[0].track.lyricsFiles);
        QCOMPARE(back[0].modifiedNs, tracks[0].modifiedNs);
        QCOMPARE(back[0].track.tagPicture, TagPicture::Present);
        QCOMPARE(back[1].track.tagPicture, TagPicture::None);
        QCOMPARE(back[2].track.tagPicture, TagPicture::Unknown);
        QCOMPARE(again.catalogTracks()[0].tagPicture, TagPicture::Present);
        QVERIFY(again.remove({tracks[0].track.key}, &reason));
        QCOMPARE(again.tracks().size(), size_t(2));
        QVERIFY(!again.trackOfKey(tracks[0].track.key));
        // Written ahead, as WAL does: the journal mode is the file's own.
        QSqlQuery mode(QSqlDatabase::database(QStringLiteral("again")));
        QVERIFY(mode.exec(QStringLiteral("PRAGMA journal_mode")) && mode.next());
        QCOMPARE(mode.value(0).toString(), QStringLiteral("wal"));
    }

    // A library folder scanned, then scanned again as a later start does:
    // only what changed is read; a renamed file keeps its play count; a
    // removed one is gone; a loop of links ends; an unplugged folder is no
    // loss.
    void aLibraryFolderScannedAgainReadsWhatChanged()
    {
        QTemporaryDir music;
        QVERIFY(QDir(music.path()).mkpath(QStringLiteral("Artist/Album/CD1")));
        QVERIFY(QDir(music.path()).mkpath(QStringLiteral("Artist/Album/CD2")));
        const QString one = music.filePath(QStringLiteral("Artist/Album/CD1/01 One.mp3"));
        const QString two = music.filePath(QStringLiteral("Artist/Album/CD2/01 Two.mp3"));
        const QString top = music.filePath(QStringLiteral("Top.mp3"));
        for (const QString& path : {one, two, top})
            QVERIFY(QFile::copy(QStringLiteral(ORVEL_TEST_DATA "/cbr.mp3"), path));
        QVERIFY(QFile::link(music.path(), music.filePath(QStringLiteral("Artist/back"))));
        LibraryScanResult first = scanLibraryFolder(music.path(), {});
        QCOMPARE(first.files, 3);
        QCOMPARE(first.read, 3);
        QVERIFY(first.gone.isEmpty());
        QVERIFY(first.found[0].track.lengthMs > 0);

        QTemporaryDir dir;
        LibraryStore store;
        QString message;
        QString reason;
        QCOMPARE(store.open(dir.filePath(QStringLiteral("library.sqlite")), &message),
                 LibraryStore::Opening::Created);
        QVERIFY(store.put(first.found, &reason));
        QVERIFY(store.notePlayed(two, 1767312000000, &reason));
        const auto knownOf = [&store] { return store.knownFiles(); };
        QCOMPARE(scanLibraryFolder(music.path(), knownOf()).read, 0);

        QFile grown(one);
        QVERIFY(grown.open(QIODevice::Append));
        grown.write(QByteArray(417, '\0'));
        grown.close();
        const QString renamed =
            music.filePath(QStringLiteral("Artist/Album/CD2/01 Two (live).mp3"));
        QVERIFY(QFile::rename(two, renamed));
        QVERIFY(QFile::remove(top));
        const LibraryScanResult again = scanLibraryFolder(music.path(), knownOf());
        QCOMPARE(again.files, 2);
        QCOMPARE(again.read, 2); // the grown one and the renamed one
        QCOMPARE(again.gone, QStringList{top});
        QCOMPARE(again.moved.size(), size_t(1));
        QCOMPARE(again.moved[0].first, two);
        QCOMPARE(again.moved[0].second, renamed);
        QVERIFY(store.put(again.found, &reason));
        QVERIFY2(store.takeUserData(two, renamed, &reason), qPrintable(reason));
        QVERIFY(store.remove(again.gone, &reason));
        QCOMPARE(store.trackOfKey(renamed)->playCount, 1);
        QVERIFY(!store.trackOfKey(two));
        QCOMPARE(store.tracks().size(), size_t(2));

        const LibraryScanResult unplugged =
            scanLibraryFolder(music.filePath(QStringLiteral("not mounted")), knownOf());
        QVERIFY(unplugged.folderMissing);
        QVERIFY(unplugged.gone.isEmpty());
    }

    // One field finds a track by any of its names or a line of its lyrics,
    // letter case and accents ignored, words by their start, Chinese
    // characters anywhere (they have no spaces to cut at) and in either
    // script, ranked title, artist, album, file name, across the names,
    // lyrics; a lyrics match says its line and time. What is typed is never
    // syntax.
    void theSearchFindsNamesAndLyricLines()
    {
        QTemporaryDir dir;
        LibraryStore store;
        QString message;
        QString reason;
        QCOMPARE(store.open(dir.filePath(QStringLiteral("library.sqlite")), &message),
                 LibraryStore::Opening::Created);
        LibraryTrack sunny = stored(QStringLiteral("/music/03 晴天.mp3"), QStringLiteral("晴天"));
        LibraryTrack cafe =
            stored(QStringLiteral("/music/cafe.mp3"), QStringLiteral("Café del Mar"));
        cafe.track.artist = QStringLiteral("Energy 52");
        cafe.track.album = QStringLiteral("Sunny Side");
        LibraryTrack other = stored(QStringLiteral("/music/other.mp3"), QStringLiteral("Sunny"));
        other.track.artist = QStringLiteral("Boney M.");
        QVERIFY2(store.put({sunny, cafe, other}, &reason), qPrintable(reason));
        QVERIFY2(store.setLyrics(sunny.track.key,
                                 {{12340, QStringLiteral("故事的小黃花")},
                                  {15000, QStringLiteral("從出生那年就飄著")}},
                                 &reason),
                 qPrintable(reason));
        const auto found = [&](const char* typed) {
            QStringList keys;
            for (const LibrarySearchHit& hit : store.search(QString::fromUtf8(typed)))
                keys << hit.key;
            return keys;
        };
        QCOMPARE(found("CAFE"), QStringList{cafe.track.key});
        QCOMPARE(found("del mar"), QStringList{cafe.track.key});
        QCOMPARE(found("晴天"), QStringList{sunny.track.key});
        QCOMPARE(found("天"), QStringList{sunny.track.key});     // inside a word
        QCOMPARE(found("周杰倫"), QStringList{sunny.track.key}); // its artist
        QCOMPARE(found("周杰伦"), QStringList{sunny.track.key}); // in Simplified characters
        QCOMPARE(found("M"), (QStringList{cafe.track.key, other.track.key})); // Mar, M.
        QVERIFY(found("ar").isEmpty()); // words by their start, not their middle
        const std::vector<LibrarySearchHit> across = store.search(QStringLiteral("energy caf"));
        QCOMPARE(across.size(), size_t(1));
        QCOMPARE(across[0].field, LibraryField::Names);
        // A title before an album: "Sunny" is one's title, the other's album.
        QCOMPARE(found("sunny"), (QStringList{other.track.key, cafe.track.key}));
        const std::vector<LibrarySearchHit> sung = store.search(QStringLiteral("小黄花"));
        QCOMPARE(sung.size(), size_t(1));
        QCOMPARE(sung[0].key, sunny.track.key);
        QCOMPARE(sung[0].field, LibraryField::Lyrics);
        QCOMPARE(sung[0].line.ms, qint64(12340));
        QCOMPARE(sung[0].line.text, QStringLiteral("故事的小黃花"));
        for (const char* typed :
             {"\"); DROP TABLE tracks; --", "title:x OR *", "NEAR(a b)", "100%", "a_b", "\"\"\""})
            QVERIFY(found(typed).isEmpty());
        QCOMPARE(store.tracks().size(), size_t(3));
        QVERIFY(store.remove({sunny.track.key}, &reason));
        QVERIFY(store.search(QStringLiteral("小黃花")).empty());
    }

    // Titles and lyrics as they come: quotes, a NUL, a line of 100 KB,
    // every script. They come back as they went, and the search finds them.
    void anyTextIsKeptAndFound()
    {
        QTemporaryDir dir;
        LibraryStore store;
        QString message;
        QString reason;
        QCOMPARE(store.open(dir.filePath(QStringLiteral("library.sqlite")), &message),
                 LibraryStore::Opening::Created);
        QString title = QStringLiteral("It's \"quoted\" % _ ; -- ");
        title += QChar(0);
        title += QStringLiteral(" after the NUL");
        const LibraryTrack track = stored(QStringLiteral("/music/odd.mp3"), title);
        QVERIFY2(store.put({track}, &reason), qPrintable(reason));
        const QString longLine = QString(100 * 1024 - 8, u'a') + QStringLiteral(" longend");
        const std::vector<LibraryLyricLine> lines{
            {1000, longLine},
            {2000, QStringLiteral("حبيبي يا نور العين")},
            {3000, QStringLiteral("दिल से रे")},
            {4000, QStringLiteral("ฉันรักเธอ 🎵 сердце Καρδιά 사랑해요 愛してる")}};
        QVERIFY2(store.setLyrics(track.track.key, lines, &reason), qPrintable(reason));
        QCOMPARE(store.trackOfKey(track.track.key)->track.title, title);
        const auto lineFound = [&](const char* typed) {
            const std::vector<LibrarySearchHit> hits = store.search(QString::fromUtf8(typed));
            return hits.size() == 1 ? hits[0].line.text : QString();
        };
        QCOMPARE(lineFound("longend"), longLine);
        QCOMPARE(lineFound("نور"), lines[1].text);
        QCOMPARE(lineFound("दिल"), lines[2].text);
        QCOMPARE(lineFound("сердц"), lines[3].text);
        QCOMPARE(lineFound("καρδια"), lines[3].text); // accents and case folded
        QCOMPARE(lineFound("랑해"), lines[3].text);   // Hangul inside a word
        QCOMPARE(lineFound("してる"), lines[3].text);
        QCOMPARE(store.search(QStringLiteral("quoted")).size(), size_t(1));
        QCOMPARE(store.search(QStringLiteral("after the nul")).size(), size_t(1));
    }

    // The words found are lit where the search matched them: a word at a
    // word's start, CJK characters anywhere, in either script, letter case
    // and accents ignored; a line whose folded form is longer lights nothing.
    void theWordsFoundAreLitInTheirLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("spans"); // start, length, start, length…
        QTest::newRow("Han, other script")
            << QStringLiteral("故事的小黃花") << QStringLiteral("小黄花") << QList<int>{3, 3};
        QTest::newRow("every time") << QStringLiteral("Love me, LOVE me") << QStringLiteral("love")
                                    << QList<int>{0, 4, 9, 4};
        QTest::newRow("not inside a word")
            << QStringLiteral("glove") << QStringLiteral("love") << QList<int>{};
        QTest::newRow("accents, two words") << QStringLiteral("Café del Mar")
                                            << QStringLiteral("cafe mar") << QList<int>{0, 4, 9, 3};
        QTest::newRow("a ligature")
            << QStringLiteral("\uFB01ne day") << QStringLiteral("day") << QList<int>{};
    }
    void theWordsFoundAreLitInTheirLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, typed);
        QFETCH(QList<int>, spans);
        QList<int> found;
        for (const auto& [start, length] : foundSpans(line, typed))
            found << int(start) << int(length);
        QCOMPARE(found, spans);
    }

    // Each older version is brought up to this one: a library as version 1
    // left it (its tracks, no search), or version 2 (no lyrics file times),
    // is searched after the migration, and a backup was written before it.
    void anOlderLibraryIsMigrated_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("1: tracks, no search") << 1;
        QTest::newRow("2: no lyrics file times") << 2;
        QTest::newRow("3: no note of tag pictures") << 3;
    }
    void anOlderLibraryIsMigrated()
    {
        QFETCH(int, version);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("library.sqlite"));
        {
            LibraryStore old(QStringLiteral("old"));
            QString message;
            QCOMPARE(old.open(path, &message, version), LibraryStore::Opening::Created);
            QCOMPARE(old.schemaVersion(), version);
            const QSqlDatabase database = QSqlDatabase::database(QStringLiteral("old"));
            QSqlQuery insert(database);
            insert.prepare(QStringLiteral("INSERT INTO tracks (path, title, artist, play_count) "
                                          "VALUES (?, ?, ?, ?)"));
            insert.addBindValue(QByteArray("/music/\xe6\x99\xb4\xe5\xa4\xa9.mp3"));
            insert.addBindValue(QStringLiteral("晴天"));
            insert.addBindValue(QStringLiteral("周杰倫"));
            insert.addBindValue(7);
            QVERIFY(insert.exec());
            if (version >= 2) {
                // Its search, as version 2 wrote it.
                QSqlQuery names(database);
                names.prepare(QStringLiteral("INSERT INTO names (rowid, title, artist, album, "
                                             "file) VALUES (?, ?, ?, '', ?)"));
                names.addBindValue(insert.lastInsertId());
                names.addBindValue(indexedText(QStringLiteral("晴天")));
                names.addBindValue(indexedText(QStringLiteral("周杰倫")));
                names.addBindValue(indexedText(QStringLiteral("晴天")));
                QVERIFY(names.exec());
            }
        }
        LibraryStore store;
        QString message;
        QCOMPARE(store.open(path, &message), LibraryStore::Opening::Opened);
        QCOMPARE(store.schemaVersion(), LibraryStore::kSchemaVersion);
        QVERIFY(QFileInfo::exists(store.backupPath()));
        const std::vector<LibrarySearchHit> hits = store.search(QStringLiteral("周杰倫"));
        QCOMPARE(hits.size(), size_t(1));
        QCOMPARE(store.trackOfKey(hits[0].key)->playCount, 7);
        QCOMPARE(store.knownFiles().value(hits[0].key).lyricsModifiedNs, 0);
        // Not known: its cover is looked for in its tag when shown.
        QCOMPARE(store.trackOfKey(hits[0].key)->track.tagPicture, TagPicture::Unknown);
    }

    // And the one before any table (a file another start made and left empty).
    void anEmptyLibraryFileIsMigrated()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("library.sqlite"));
        {
            QSqlDatabase old =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
            old.setDatabaseName(path);
            QVERIFY(old.open());
            QVERIFY(QSqlQuery(old).exec(QStringLiteral("CREATE TABLE notes (text TEXT)")));
            old.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("old"));
        LibraryStore store;
        QString message;
        QCOMPARE(store.open(path, &message), LibraryStore::Opening::Opened);
        QCOMPARE(store.schemaVersion(), LibraryStore::kSchemaVersion);
        QString reason;
        QVERIFY2(store.put({stored(QStringLiteral("/music/a.mp3"), QStringLiteral("A"))}, &reason),
                 qPrintable(reason));
        QCOMPARE(store.tracks().size(), size_t(1));
    }

    // A database that is damaged or newer is moved aside, said, and made
    // anew; the play counts come back from the backup.
    void aDamagedLibraryIsMovedAsideAndRebuilt_data()
    {
        QTest::addColumn<QByteArray>("damage"); // "truncate", "garbage" or "newer"
        QTest::newRow("truncated") << QByteArray("truncate");
        QTest::newRow("garbage") << QByteArray("garbage");
        QTest::newRow("written by a newer Orvel") << QByteArray("newer");
    }
    void aDamagedLibraryIsMovedAsideAndRebuilt()
    {
        QFETCH(QByteArray, damage);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("library.sqlite"));
        QString message;
        QString reason;
        const LibraryTrack track = stored(QStringLiteral("/music/a.mp3"), QStringLiteral("A"));
        {
            LibraryStore store;
            QCOMPARE(store.open(path, &message), LibraryStore::Opening::Created);
            QVERIFY(store.put({track}, &reason));
            QVERIFY(store.notePlayed(track.track.key, 1767312000000, &reason));
            QVERIFY2(store.backUp(&reason), qPrintable(reason));
            QVERIFY(QFileInfo::exists(store.backupPath()));
            QVERIFY(!QFileInfo::exists(store.backupPath() + QStringLiteral(".writing")));
            if (damage == "newer")
                QVERIFY(QSqlQuery(QSqlDatabase::database(QStringLiteral("library")))
                            .exec(QStringLiteral("PRAGMA user_version=99")));
        }
        if (damage != "newer") {
            QFile::remove(path + QStringLiteral("-wal"));
            QFile::remove(path + QStringLiteral("-shm"));
            QByteArray bytes = read(path);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(damage == "truncate" ? bytes.left(bytes.size() / 2 + 100)
                                            : QByteArray("this is no database\n").repeated(100));
            file.close();
        }
        LibraryStore store;
        QCOMPARE(store.open(path, &message), LibraryStore::Opening::Rebuilt);
        QVERIFY2(message.contains(QStringLiteral("moved aside")), qPrintable(message));
        const QStringList aside =
            QDir(dir.path()).entryList({QStringLiteral("library.sqlite.damaged-*")}, QDir::Files);
        QVERIFY2(!aside.isEmpty(), qPrintable(QDir(dir.path()).entryList().join(u' ')));
        QCOMPARE(store.schemaVersion(), LibraryStore::kSchemaVersion);
        QVERIFY(store.tracks().empty());
        // Built again from the folders: the counts come back from the backup.
        LibraryTrack found = track;
        found.playCount = 0;
        QVERIFY(store.put({found}, &reason));
        QVERIFY2(store.takeUserDataFrom(store.backupPath(), &reason), qPrintable(reason));
        QCOMPARE(store.trackOfKey(track.track.key)->playCount, 1);
    }
};

QTEST_GUILESS_MAIN(TestLibraryStore)
#include "tst_librarystore.moc"
