// SPDX-License-Identifier: GPL-3.0-or-later
#include "QueueHelpers.h"
#include "WindowRig.h"
#include "covers/Covers.h"
#include "desktop/Mpris.h"
#include "library/LibraryCatalog.h"
#include "playlist/TrackFilter.h"
#include "settings/IniFile.h"
#include "window/LibraryModels.h"
#include "window/TrackListWindow.h"

#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QLineEdit>
#include <QScreen>
#include <QTreeView>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

// The track list on a real X server (Xvfb) and a session bus of the test's
// own: opened with J from where the focus lands, filtered as the user
// types, played with Enter, following the player; the window, MPRIS and
// the list agree on the track at every step.
namespace
{
QStringList shownTitles(TrackListWindow& list)
{
    QStringList titles;
    for (int row = 0; row < list.model().rowCount(); ++row)
        titles << list.model().index(row, 1).data().toString();
    return titles;
}

QString mprisTitle()
{
    QDBusInterface player(MprisService::kServiceName, MprisService::kObjectPath,
                          QStringLiteral("org.mpris.MediaPlayer2.Player"));
    const QVariantMap metadata = qdbus_cast<QVariantMap>(player.property("Metadata"));
    return metadata.value(QStringLiteral("xesam:title")).toString();
}
} // namespace

class TestTrackList : public QObject
{
    Q_OBJECT
private slots:
    void foldingForTheSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("accents") << "Café Déjà Vu"
                                 << "cafe deja vu";
        QTest::newRow("decomposed") << "Cafe\u0301"
                                    << "cafe";
        QTest::newRow("letter case") << "ÄPFEL Straße"
                                     << "apfel straße";
        QTest::newRow("full width") << "ＡＢＣ１２"
                                    << "abc12";
        QTest::newRow("Chinese as it is") << "周杰倫 晴天"
                                          << "周杰倫 晴天";
        // The quick way (ASCII and common Han only) and the full one agree.
        QTest::newRow("ASCII and Han") << "Jay CHOU 周杰倫 - 01"
                                       << "jay chou 周杰倫 - 01";
        QTest::newRow("a compatibility ideograph") << "周杰倫 \uF900"
                                                   << "周杰倫 \u8C48";
        QTest::newRow("kana with its voicing mark") << "ガ"
                                                    << "カ";
    }
    void foldingForTheSearch()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(searchFolded(text), folded);
    }

    void theListAsTheUserDrivesIt()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        for (const char* name :
             {"Café del Mar", "cafe society", "周杰倫 - 晴天", "周杰倫 - 七里香"})
            QVERIFY(QFile::copy(testData("cbr.mp3"), rig.track(name) + QStringLiteral(".mp3")));
        {
            const QByteArray name = QFile::encodeName(rig.track("周杰倫 - 晴天.mp3"));
            QFile(rig.track("周杰倫 - 晴天.mp3"))
                .setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            TagLib::MPEG::File file(name.constData());
            file.ID3v2Tag(true)->setArtist(TagLib::String("周杰倫", TagLib::String::UTF8));
            file.ID3v2Tag(true)->setAlbum(TagLib::String("葉惠美", TagLib::String::UTF8));
            QVERIFY(file.save());
        }
        MprisService mpris(mainWindow.core(), nullptr, {}, {});
        QDBusConnection bus = QDBusConnection::sessionBus();
        QVERIFY(bus.interface()->registerService(MprisService::kServiceName).isValid());
        QVERIFY(mpris.registerOn(bus));

        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        // No window manager runs on this X server: the window asks for the
        // focus itself, as a click on it gives it.
        mainWindow.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
        mainWindow.scanFolder(rig.album);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key_J);
        auto* list = mainWindow.findChild<TrackListWindow*>();
        QVERIFY(list);
        // The X server hands it the focus it asks for as it opens.
        QTRY_COMPARE(QApplication::focusWidget(), list->filterField());
        QCOMPARE(list->model().rowCount(), 7);
        // Artists and lengths come once the list shows.
        QTRY_VERIFY(everyTagRead(mainWindow.core()));
        const int sunny = list->model().rowOf(mainWindow.core().queue().idOfKey(
            QStringLiteral("%1/周杰倫 - 晴天.mp3").arg(rig.album)));
        QCOMPARE(list->model().index(sunny, 2).data().toString(), QStringLiteral("周杰倫"));
        QCOMPARE(list->model().index(sunny, 3).data().toString(),
                 QStringLiteral("周杰倫 - 晴天.mp3"));
        QCOMPARE(list->model().index(sunny, 4).data().toString(), QStringLiteral("00:03"));

        // Each character as a key that gives it, as an input method does
        // (QTest's own clicks know ASCII only).
        const auto type = [](const QString& text) {
            for (QChar c : text) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(QApplication::focusWidget(), &press);
            }
        };
        type(QStringLiteral("CAFÉ"));
        QCOMPARE(shownTitles(*list),
                 (QStringList{QStringLiteral("Café del Mar"), QStringLiteral("cafe society")}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // the filter cleared
        QCOMPARE(list->model().rowCount(), 7);
        QVERIFY(list->isVisible());
        type(QStringLiteral("葉惠美")); // the album, read from the tag
        QCOMPARE(shownTitles(*list), QStringList{QStringLiteral("周杰倫 - 晴天")});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        type(QStringLiteral("周杰倫 七里"));
        QCOMPARE(shownTitles(*list), QStringList{QStringLiteral("周杰倫 - 七里香")});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The window, MPRIS and the list agree.
        QCOMPARE(mainWindow.core().currentTitle(), QStringLiteral("周杰倫 - 七里香"));
        QVERIFY(mainWindow.core().isPlaying());
        QTRY_COMPARE(mprisTitle(), QStringLiteral("周杰倫 - 七里香"));
        QCOMPARE(shownTitles(*list), QStringList{QStringLiteral("▶ 周杰倫 - 七里香")});
        const QString counter = mainWindow.counterLabel->text();

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(list->model().rowCount(), 7);
        const int playing = list->list()->currentIndex().row();
        QCOMPARE(QString::number(playing + 1) + QStringLiteral("/7"), counter);
        // Next, from the window: the list's cursor and mark follow.
        mainWindow.core().next();
        QCOMPARE(list->list()->currentIndex().row(), playing + 1);
        QVERIFY(
            list->model().index(playing + 1, 1).data().toString().startsWith(QStringLiteral("▶ ")));
        QCOMPARE(list->model().index(playing + 1, 1).data().toString().mid(2),
                 mainWindow.core().currentTitle());
        QTRY_COMPARE(mprisTitle(), mainWindow.core().titleOf(mainWindow.core().currentId()));

        // A new folder: the list is the new playlist.
        QTemporaryDir other;
        QVERIFY(QFile::copy(testData("cbr.mp3"), other.filePath(QStringLiteral("Élan.mp3"))));
        mainWindow.core().openFolder(other.path());
        QCOMPARE(shownTitles(*list), QStringList{QStringLiteral("Élan")});
        type(QStringLiteral("elan"));
        QCOMPARE(list->model().rowCount(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // then it closes
        QTRY_VERIFY(!mainWindow.findChild<TrackListWindow*>());
        QVERIFY(rig.errors.isEmpty());
        bus.unregisterObject(MprisService::kObjectPath);
        bus.interface()->unregisterService(MprisService::kServiceName);
    }

    // Its place and size come back the next time it opens, after a
    // restart too; on a screen that is gone, wholly on one that is there.
    // Each row of the list, and each album row of the library, shows its
    // album's cover: the blank while it is read, then the picture.
    void rowsShowTheirCovers()
    {
        WindowRig rig;
        QImage red(200, 200, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(rig.album + QStringLiteral("/cover.jpg"), "JPG"));
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.scanFolder(rig.album);
        mainWindow.toggleTrackList();
        auto* list = mainWindow.findChild<TrackListWindow*>();
        QVERIFY(list);
        const auto middle = [](const QVariant& shown) {
            const QImage image = shown.value<QImage>();
            return image.isNull() ? QColor()
                                  : image.pixelColor(image.width() / 2, image.height() / 2);
        };
        const QModelIndex first = list->model().index(0, 1); // the title
        QVERIFY(!first.data(Qt::DecorationRole).isNull());   // the blank holds the place
        QTRY_VERIFY(middle(first.data(Qt::DecorationRole)).red() > 200 &&
                    middle(first.data(Qt::DecorationRole)).green() < 60);

        std::vector<CatalogTrack> tracks(1);
        tracks[0].key = rig.track("01 Morning.mp3");
        tracks[0].album = QStringLiteral("Morning");
        LibraryNamesModel albums(&mainWindow.covers());
        albums.show(std::make_shared<const LibraryCatalog>(catalogOf(tracks)),
                    LibraryNamesModel::Kind::Albums);
        QTRY_VERIFY(middle(albums.index(0).data(Qt::DecorationRole)).red() > 200);
        list->close();
    }

    void keptInTheSettings()
    {
        QTemporaryDir settings;
        const QRect placed(140, 110, 420, 380);
        {
            WindowRig rig(settings.path());
            rig.mainWindow->scanFolder(rig.album);
            rig.mainWindow->toggleTrackList();
            auto* list = rig.mainWindow->findChild<TrackListWindow*>();
            QVERIFY(list);
            QVERIFY(QTest::qWaitForWindowExposed(list));
            list->setGeometry(placed);
            QTRY_COMPARE(list->geometry(), placed);
            list->close();
        }
        {
            WindowRig rig(settings.path());
            rig.mainWindow->toggleTrackList();
            auto* list = rig.mainWindow->findChild<TrackListWindow*>();
            QVERIFY(list);
            QVERIFY(QTest::qWaitForWindowExposed(list));
            QCOMPARE(list->geometry(), placed);
            list->close();
        }
        IniFile file(settings.path() + QStringLiteral("/Orvel.ini"));
        file.writeString(QStringLiteral("TrackList"), QStringLiteral("Screen"),
                         QStringLiteral("a monitor unplugged"));
        file.writeInteger(QStringLiteral("TrackList"), QStringLiteral("Y"), 9000);
        file.updateFile();
        WindowRig rig(settings.path());
        rig.mainWindow->toggleTrackList();
        auto* list = rig.mainWindow->findChild<TrackListWindow*>();
        QVERIFY(list);
        QVERIFY(QTest::qWaitForWindowExposed(list));
        QVERIFY(list->screen()->availableGeometry().contains(list->geometry()));
        QCOMPARE(list->size(), placed.size());
    }
};

QTEST_MAIN(TestTrackList)
#include "tst_tracklist.moc"
