// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowRig.h"
#include "base/LocalPath.h"
#include "library/Library.h"
#include "settings/LibrarySettings.h"
#include "window/LibraryFoldersDialog.h"
#include "window/LibraryWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTreeView>

namespace
{
QString fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The settings file naming the library's folders, as "Library folders…" leaves it.
void keepLibraryFolders(const QString& settingsFolder, const QStringList& folders)
{
    QDir().mkpath(settingsFolder);
    IniFile file(settingsFolder + QStringLiteral("/Orvel.ini"));
    LibrarySettings{folders}.write(file);
    file.updateFile();
}

LibraryWindow* libraryWindowOf(MainWindow& mainWindow)
{
    return mainWindow.findChild<LibraryWindow*>();
}
} // namespace

class TestLibraryWindow : public QObject
{
    Q_OBJECT
private slots:
    // A user's way: the library fills once the window shows; B opens it
    // with the search taking the keys; a line of lyrics typed finds its
    // song, lit; Enter plays it from that line; the artist, Enter, with
    // albums shuffled, plays the artist's albums shuffled.
    void aLyricLineTypedPlaysItsSongFromThere()
    {
        WindowRig rig;
        keepLibraryFolders(rig.settingsFolder, {rig.album});
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.setUp();
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        // No window manager runs on this X server: the window asks for the
        // focus itself, as a click on it gives it.
        mainWindow.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
        Library& library = *mainWindow.library();
        QTRY_COMPARE_WITH_TIMEOUT(library.catalog()->tracks.size(), size_t(3), 10000);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
        LibraryWindow* window = libraryWindowOf(mainWindow);
        QVERIFY(window);
        // The X server hands it the focus it asks for as it opens.
        QTRY_COMPARE(QApplication::focusWidget(), window->searchField());
        QCOMPARE(window->status()->text(), QStringLiteral("音樂庫：3 首"));
        // A file copied in and taken out while it shows: its count follows.
        const QString extra = rig.album + QStringLiteral("/extra.mp3");
        QVERIFY(QFile::copy(testData("one_second.mp3"), extra));
        QTRY_COMPARE_WITH_TIMEOUT(window->status()->text(), QStringLiteral("音樂庫：4 首"), 2000);
        QVERIFY(QFile::remove(extra));
        QTRY_COMPARE_WITH_TIMEOUT(window->status()->text(), QStringLiteral("音樂庫：3 首"), 2000);

        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("night tw"));
        QAbstractItemModel* found = window->tracks()->model();
        QCOMPARE(found->rowCount(), 1);
        QCOMPARE(found->index(0, 0).data().toString(), QStringLiteral("03 Night"));
        QCOMPARE(found->index(0, found->columnCount() - 1).data().toString(),
                 QStringLiteral("night two"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Player& player = mainWindow.core();
        QVERIFY(player.isPlaying());
        QCOMPARE(player.currentTrack().span.path, rig.track("03 Night.mp3"));
        // The line's time (800 ms, the file's offset applied: 600 ms).
        QCOMPARE(player.position(), qint64(600));
        QCOMPARE(player.fileCount(), 1);

        // Escape clears the search; the artists show, and Enter on one
        // plays its albums as the queue, shuffled as the user chose.
        player.setShuffle(ShuffleMode::Albums);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(window->names()->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(player.fileCount(), 3);
        QCOMPARE(player.shuffle(), ShuffleMode::Albums);
        QVERIFY(player.isPlaying());

        // Escape once more closes it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!libraryWindowOf(mainWindow));
    }

    // Heard long enough, a track counts as played: the count shows in
    // "Most played" and survives a restart; a seek past half counts nothing.
    void aTrackHeardHalfWayCountsAsPlayed()
    {
        WindowRig rig;
        keepLibraryFolders(rig.settingsFolder, {rig.album});
        {
            MainWindow& mainWindow = *rig.mainWindow;
            mainWindow.setUp();
            showOverTheAlbum(rig);
            Library& library = *mainWindow.library();
            QTRY_COMPARE_WITH_TIMEOUT(library.catalog()->tracks.size(), size_t(3), 10000);
            Player& player = mainWindow.core();
            QVERIFY(selectTitled(player, QStringLiteral("02 Noon")));
            mainWindow.play();
            const qint64 half = player.length() / 2;
            player.seekTo(half + 100); // past half at once: nothing heard
            rig.listen(90);
            QVERIFY(selectTitled(player, QStringLiteral("01 Morning")));
            mainWindow.play();
            for (qint64 heard = 0; heard <= player.length() / 2 + 90; heard += 90)
                rig.listen(90);
            const QString morning = rig.track("01 Morning.mp3");
            QTRY_VERIFY([&] {
                const auto catalog = library.catalog();
                return catalog->byKey.contains(morning) &&
                       catalog->tracks[size_t(catalog->byKey.value(morning))].playCount == 1;
            }());
            const auto catalog = library.catalog();
            QCOMPARE(catalog->mostPlayed(10).size(), size_t(1));
            mainWindow.stop();
            mainWindow.shutDown();
            rig.mainWindow.reset();
        }
        LibraryStore store(QStringLiteral("after"));
        QString message;
        QCOMPARE(store.open(rig.settingsFolder + QStringLiteral("/library.sqlite"), &message),
                 LibraryStore::Opening::Opened);
        QCOMPARE(store.trackOfKey(rig.track("01 Morning.mp3"))->playCount, 1);
        QCOMPARE(store.trackOfKey(rig.track("02 Noon.mp3"))->playCount, 0);
    }

    // Lyrics that come while a track plays (the user's choice among the
    // server's records, as the lyrics search gives it) are searched at once.
    void lyricsChosenWhilePlayingAreSearched()
    {
        WindowRig rig;
        keepLibraryFolders(rig.settingsFolder, {rig.album});
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.setUp();
        showOverTheAlbum(rig);
        Library& library = *mainWindow.library();
        QTRY_COMPARE_WITH_TIMEOUT(library.catalog()->tracks.size(), size_t(3), 10000);
        QVERIFY(library.search(QStringLiteral("noontide")).empty());
        Player& player = mainWindow.core();
        QVERIFY(selectTitled(player, QStringLiteral("02 Noon")));
        mainWindow.play();
        LyricsRecord record;
        record.id = 7;
        record.lyrics = {OnlineLyrics::Kind::Timed,
                         QStringLiteral("[00:00.30]a line at noontide\n")};
        QString error;
        QVERIFY2(player.lyrics().useChosen(record, &error), qPrintable(error));
        QTRY_VERIFY(!library.search(QStringLiteral("noontide")).empty());
        const std::vector<LibrarySearchHit> hits = library.search(QStringLiteral("noontide"));
        QCOMPARE(hits[0].key, rig.track("02 Noon.mp3"));
        QCOMPARE(hits[0].line.ms, qint64(300));
    }

    // The first time, "Library folders…" offers the music folder; what
    // is chosen is kept in [Library], and a folder removed leaves the file.
    void theLibraryFoldersAreOfferedAndKept()
    {
        QTemporaryDir home;
        const QString music = home.filePath(QStringLiteral("Music"));
        QDir().mkpath(music);
        LibraryFoldersDialog first({}, music, nullptr);
        QCOMPARE(first.folders(), QStringList{music});
        first.addFolder(music + u'/'); // the same folder
        const QString legacy = pathFromBytes(QFile::encodeName(home.path()) + "/Caf\xe9");
        first.addFolder(legacy);
        QCOMPARE(first.folders(), (QStringList{music, legacy}));

        const QString settings = home.filePath(QStringLiteral("settings"));
        keepLibraryFolders(settings, first.folders());
        IniFile file(settings + QStringLiteral("/Orvel.ini"));
        QCOMPARE(LibrarySettings::read(file).folders, (QStringList{music, legacy}));
        QVERIFY(fileText(settings + QStringLiteral("/Orvel.ini"))
                    .contains(QStringLiteral("Folder1=") + music));
        keepLibraryFolders(settings, {legacy});
        const QString kept = fileText(settings + QStringLiteral("/Orvel.ini"));
        QVERIFY2(!kept.contains(QStringLiteral("Folder2")), qPrintable(kept));
        QCOMPARE(LibrarySettings::read(IniFile(settings + QStringLiteral("/Orvel.ini"))).folders,
                 QStringList{legacy});
    }
};

QTEST_MAIN(TestLibraryWindow)
#include "tst_librarywindow.moc"
