// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileSizeLimit.h"
#include "QueueHelpers.h"
#include "WindowRig.h"
#include "base/LocalPath.h"
#include "base/PathText.h"
#include "base/TimeText.h"
#include "playlist/PlaylistFiles.h"
#include "settings/DesktopLyricsSettings.h"
#include "settings/LayerPlace.h"
#include "settings/ScreenPlace.h"
#include "settings/SettingsLocation.h"
#include "window/StatusPictures.h"

#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The exact bytes of a fresh settings file, with CR LF ends and a blank line after each section.
// Several slots compare whole files with it or build on it, so a new default key changes their
// expectations too.
const QByteArray kDefaultFile = "[Options]\r\nMyFont=\"Arial\", 10, [], [clWhite]\r\nVolume=20\r\n"
                                "CurrDir=\r\nIsRepeat=0\r\n\r\n"
                                "[Lyrics]\r\nOnline=0\r\nServer=https://lrclib.net\r\n\r\n";

// Opened without text mode, so CR LF and LF stay apart in the comparisons. A file that cannot be
// opened reads as empty.
QByteArray read(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// How the error box begins when the settings file cannot be made.
QString cannotCreate(const QString& path)
{
    return QStringLiteral("無法建立檔案「") + path + QStringLiteral("」");
}

// Replaces whatever the file held, and makes its folder first. The file is closed on return, so a
// rig started on the next line reads the complete content.
void write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}
} // namespace

// Checks how settings get from Orvel.ini into the window and player and back again. The window
// slots start a WindowRig on a temporary folder, look at what it shows, close it and compare the
// file's bytes; the later ones use the settings types without a window. The file is what one rig
// hands to the next, so rigs that share a folder stand in blocks of their own: the first has
// closed and is gone before the next one reads. A slot with a _data twin runs once for each row of
// it.
class TestSettings : public QObject
{
    Q_OBJECT
private slots:
    // The rig starts on a folder without a settings file, so the values in the window and the
    // bytes on disk have to agree with the same defaults.
    void firstStartWritesTheDefaultFile()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        QVERIFY(rig.errors.isEmpty());
        QCOMPARE(read(rig.settingsFile()), kDefaultFile);
        // Pins the length apart from the content, so an edit of the constant that adds or drops a
        // byte is noticed here.
        QCOMPARE(kDefaultFile.size(), 130);
        QCOMPARE(mainWindow.lyricLabel->font().family(), QStringLiteral("Arial"));
        QCOMPARE(mainWindow.lyricLabel->font().pointSize(), 10);
        QVERIFY(!mainWindow.lyricLabel->font().bold() && !mainWindow.lyricLabel->font().italic());
        QCOMPARE(mainWindow.lyricLabel->palette().color(QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(mainWindow.volumeSlider->value(), 20);
        QCOMPARE(mainWindow.volumeLabel->text(), QStringLiteral("20"));
        // The mixer's full level is 65535, and 20 % of it is exactly 13107.
        QCOMPARE(rig.mixer->levels.left, 13107u); // volume 20 on the speakers
        QVERIFY(!rig.mixer->mute);
        QVERIFY(mainWindow.core().currentDir().isEmpty());
        QVERIFY(!mainWindow.core().isRepeatOn());
        // Repeat off is shown by having no picture at all, unlike the sound sign, which has one
        // for its normal state.
        QVERIFY(mainWindow.repeatImage->pixmap().isNull());
        QVERIFY(shows(mainWindow.soundImage, mainWindow.statusPictures[kPictureSoundOn]));
        QVERIFY(mainWindow.close());
        QCOMPARE(read(rig.settingsFile()), kDefaultFile); // nothing changed, nothing moves
    }

    // Changes each setting away from its default in one rig, checks the file it leaves, then
    // starts a second rig on the same file and looks for the same values in the window.
    void everythingSurvivesARestart()
    {
        // Outlives both rigs, so the second finds the file the first one wrote.
        QTemporaryDir settings;
        QString album;
        {
            WindowRig first(settings.path());
            MainWindow& mainWindow = *first.mainWindow;
            album = first.album;
            FontDescription font;
            font.name = QStringLiteral("Times New Roman");
            font.size = 12;
            font.bold = font.italic = true;
            // The colour has blue in its high byte and red in its low one, so 0x0000FF is red: it
            // is saved as clRed and comes back as QColor(255, 0, 0).
            font.color = 0x0000FF;
            mainWindow.setLyricFont(font);
            // Three steps from the default of 20 give the 23 expected in the file and after the
            // restart.
            for (int i = 0; i < 3; ++i)
                mainWindow.volumeUp();
            mainWindow.scanFolder(album);
            // The folder is set explicitly after the scan, as this is the value the close writes
            // to CurrDir.
            mainWindow.core().setCurrentDir(album);
            mainWindow.toggleRepeat();
            QVERIFY(mainWindow.close());
            QVERIFY(first.errors.isEmpty());
            // The whole file is compared, which also shows that no [Playback] section appears when
            // neither shuffle nor repeat one was touched.
            QCOMPARE(read(first.settingsFile()), ("[Options]\r\nMyFont=\"Times New Roman\", 12, "
                                                  "[Bold|Italic], [clRed]\r\nVolume=23\r\n"
                                                  "CurrDir=" +
                                                  album.toUtf8() +
                                                  "\r\nIsRepeat=1\r\n\r\n[Lyrics]\r\nOnline=0\r\n"
                                                  "Server=https://lrclib.net\r\n\r\n"));
            // Keep the album for the second start: its folder goes with the first rig.
            QDir().mkpath(settings.filePath(QStringLiteral("album")));
            for (const QString& name : QDir(album).entryList(QDir::Files))
                QFile::copy(album + QLatin1Char('/') + name,
                            settings.filePath(QStringLiteral("album/")) + name);
        }
        const QString kept = settings.filePath(QStringLiteral("album"));
        // Points CurrDir at the copy. updateFile has to come before the second rig is made, since
        // that one reads its settings from disk as it starts.
        IniFile ini(settings.filePath(QStringLiteral("Orvel.ini")));
        ini.writeString(QStringLiteral("Options"), QStringLiteral("CurrDir"), kept);
        ini.updateFile();

        WindowRig second(settings.path());
        MainWindow& mainWindow = *second.mainWindow;
        QCOMPARE(mainWindow.lyricLabel->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(mainWindow.lyricLabel->font().pointSize(), 12);
        QVERIFY(mainWindow.lyricLabel->font().bold() && mainWindow.lyricLabel->font().italic());
        QCOMPARE(mainWindow.lyricLabel->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(mainWindow.volumeSlider->value(), 23);
        QCOMPARE(mainWindow.volumeLabel->text(), QStringLiteral("23"));
        QCOMPARE(mainWindow.volumeControl->volume(), 23);
        QVERIFY(mainWindow.core().isRepeatOn());
        QVERIFY(shows(mainWindow.repeatImage, mainWindow.statusPictures[kPictureRepeat]));
        QCOMPARE(mainWindow.core().currentDir(), kept);
        // The file has no Shuffle key, so the mode is the default.
        QCOMPARE(mainWindow.core().shuffle(), ShuffleMode::Off);
        // The folder's name is already known at this point, but nothing of it has been read; the
        // count turns to 3 only with show() below.
        QCOMPARE(mainWindow.core().fileCount(), 0);
        mainWindow.show(); // the folder is scanned when the window is first shown
        QCOMPARE(mainWindow.core().fileCount(), 3);
    }

    // Shuffle and repeat one come back after a restart, each in a key of its
    // own; the switch's IsRepeat stays the byte it was (repeat one is not
    // the whole queue's repeat). A file that never had them is not given them.
    void theQueueModesAreKept()
    {
        // Three rigs use this folder in turn: the first writes the keys, the second reads and
        // changes them, the third meets a value that does not read.
        QTemporaryDir settings;
        {
            WindowRig first(settings.path());
            first.mainWindow->shuffleAlbumsAction->trigger();
            first.mainWindow->repeatOneAction->trigger();
            QVERIFY(first.mainWindow->close());
            const QByteArray text = read(first.settingsFile());
            // Repeat one was chosen, yet IsRepeat stays 0: that key stands for repeating the whole
            // queue and nothing else.
            QVERIFY2(text.contains("IsRepeat=0\r\n"), text.constData());
            QVERIFY2(text.contains("[Playback]\r\nShuffle=albums\r\nRepeatOne=1\r\n"),
                     text.constData());
        }
        {
            // Both modes have to come back into the player and into the pictures, which are
            // checked apart since one could be restored without the other.
            WindowRig second(settings.path());
            QCOMPARE(second.mainWindow->core().shuffle(), ShuffleMode::Albums);
            QCOMPARE(second.mainWindow->core().repeatMode(), RepeatMode::One);
            QVERIFY(shows(second.mainWindow->repeatImage,
                          second.mainWindow->statusPictures[kPictureRepeatOne]));
            QVERIFY(shows(second.mainWindow->shuffleImage,
                          second.mainWindow->statusPictures[kPictureShuffleAlbums]));
            // Going from one to all moves both keys: IsRepeat turns to 1 and RepeatOne to 0.
            second.mainWindow->repeatAllAction->trigger();
            second.mainWindow->shuffleOffAction->trigger();
            QVERIFY(second.mainWindow->close());
            const QByteArray text = read(second.settingsFile());
            // The keys are in the file by now, so the default values are written out as well;
            // leaving them out would keep the old "albums" and the old 1.
            QVERIFY2(text.contains("IsRepeat=1\r\n") && text.contains("Shuffle=off\r\n") &&
                         text.contains("RepeatOne=0\r\n"),
                     text.constData());
        }
        // Puts in a word that names no shuffle mode, straight into the file as a user's edit
        // would.
        IniFile ini(settings.filePath(QStringLiteral("Orvel.ini")));
        ini.writeString(QStringLiteral("Playback"), QStringLiteral("Shuffle"),
                        QStringLiteral("sometimes"));
        ini.updateFile();
        WindowRig third(settings.path());
        // The unknown word falls back to Off for this run and is named in the lyric line.
        QCOMPARE(third.mainWindow->core().shuffle(), ShuffleMode::Off);
        QVERIFY(third.mainWindow->lyricLabel->text().contains(QStringLiteral("sometimes")));
        QVERIFY(third.mainWindow->close());
        QVERIFY(
            read(third.settingsFile()).contains("Shuffle=sometimes\r\n")); // for the user to mend
    }

    // The queue survives a restart: one the user built comes back as it was
    // (a track removed since is skipped with its reason), the track that
    // played last selected and not playing; a folder's queue is the folder,
    // scanned again, with the track that played last selected.
    void theQueueIsKept()
    {
        // Settings and music lie in separate folders that outlive all the rigs, so files can be
        // removed and put back between starts.
        QTemporaryDir settings;
        QTemporaryDir music;
        for (const char* name : {"01 Morning.mp3", "02 Noon.mp3", "03 Night.mp3"})
            QVERIFY(QFile::copy(testData("album/") + QString::fromUtf8(name),
                                music.filePath(QString::fromUtf8(name))));
        // A newline in a file name is legal on Linux. A queue kept as plain lines of text would
        // break this path in two.
        const QString odd = music.filePath(QStringLiteral("A name\nwith a newline.mp3"));
        QVERIFY(QFile::copy(testData("album/03 Night.mp3"), odd));
        {
            WindowRig first(settings.path());
            Player& core = first.mainWindow->core();
            core.openFolder(music.path());
            // The folder sorts as 01, 02, 03, A name, so row 3 is the last one. The file stays on
            // disk; only the queue loses it.
            core.removeFromQueue({3}); // "A name…", after the digits: the user's own queue now
            // The track goes in behind row 0, where the cursor stands after opening the folder:
            // 01, A name, 02, 03. That makes 02 Noon row 2 in the next line.
            core.playNext(tracksOfPaths({odd}).tracks);
            QVERIFY(core.playTrack(core.queue().idAt(2))); // 02 Noon
            QVERIFY(first.mainWindow->close());
            QVERIFY(first.errors.isEmpty());
        }
        // Declared outside the blocks, as the order drawn by one rig is compared in the next.
        QStringList shuffled;
        const QStringList built{QStringLiteral("01 Morning"),
                                QStringLiteral("A name\nwith a newline"), QStringLiteral("02 Noon"),
                                QStringLiteral("03 Night")};
        {
            WindowRig second(settings.path());
            second.mainWindow->show(); // the queue comes back as the window first shows
            Player& core = second.mainWindow->core();
            // Had the folder been scanned again, A name would stand last; second place shows that
            // the user's own order was kept.
            QCOMPARE(titlesInOrder(core), built);
            // cursorRow counts from one and idAt from zero: 02 Noon was idAt(2) and is row 3 here.
            QCOMPARE(core.cursorRow(), 3);
            QCOMPARE(core.state(), PlayState::Stopped);
            // A queue the user built belongs to no folder, so none is stored.
            QVERIFY(core.currentDir().isEmpty());
            second.mainWindow->shuffleTracksAction->trigger();
            // The order is random, so it is noted here rather than written down as an expectation.
            shuffled = titlesInOrder(core);
            QVERIFY(second.mainWindow->close());
        }
        {
            // Shuffled, it comes back in the order it was to play.
            WindowRig again(settings.path());
            again.mainWindow->show();
            QCOMPARE(titlesInOrder(again.mainWindow->core()), shuffled);
            // The track is checked by title, since its row depends on the shuffle.
            QCOMPARE(again.mainWindow->core().cursorTitle(), QStringLiteral("02 Noon"));
            again.mainWindow->shuffleOffAction->trigger();
            // The unshuffled order has to survive the restart next to the shuffled one, or
            // switching shuffle off could not bring it back.
            QCOMPARE(titlesInOrder(again.mainWindow->core()), built);
            QVERIFY(again.mainWindow->close());
        }
        // Removed while no window is open, so the loss is met when the kept queue is read back.
        QVERIFY(QFile::remove(music.filePath(QStringLiteral("01 Morning.mp3"))));
        {
            WindowRig third(settings.path());
            third.mainWindow->show();
            Player& core = third.mainWindow->core();
            // The three that are left keep their order, and the cursor stays on 02 Noon although
            // its row has moved up by one.
            QCOMPARE(titlesInOrder(core), built.mid(1));
            QCOMPARE(core.cursorTitle(), QStringLiteral("02 Noon"));
            QVERIFY2(
                third.mainWindow->lyricLabel->text().contains(QStringLiteral("01 Morning.mp3")),
                qPrintable(third.mainWindow->lyricLabel->text()));
            // Back to a folder: that is what is kept, and the track that played.
            core.openFolder(music.path());
            // Without 01 Morning the folder reads 02, 03, A name, so row 1 is 03 Night.
            QVERIFY(core.playTrack(core.queue().idAt(1)));
            QCOMPARE(core.currentTitle(), QStringLiteral("03 Night"));
            QVERIFY(third.mainWindow->close());
        }
        // Putting the file back moves 03 Night from row 1 to row 2. The last start must find it by
        // the track itself; by its old row it would select 02 Noon.
        QVERIFY(QFile::copy(testData("album/01 Morning.mp3"),
                            music.filePath(QStringLiteral("01 Morning.mp3"))));
        WindowRig fourth(settings.path());
        fourth.mainWindow->show();
        Player& core = fourth.mainWindow->core();
        QCOMPARE(core.currentDir(), music.path());
        // The folder's own order again, with four files: the queue was scanned anew and not
        // restored from a list.
        QCOMPARE(
            titlesInOrder(core),
            (QStringList{QStringLiteral("01 Morning"), QStringLiteral("02 Noon"),
                         QStringLiteral("03 Night"), QStringLiteral("A name\nwith a newline")}));
        QCOMPARE(core.cursorTitle(), QStringLiteral("03 Night"));
        QCOMPARE(core.state(), PlayState::Stopped);
        QVERIFY(fourth.errors.isEmpty());
    }

    // Desktop lyrics on the overlay layer: anchored to the nearer edge,
    // centred when centred; where the compositor puts that is where they were.
    void layerPlaceFromAPlace_data()
    {
        QTest::addColumn<QRect>("place");
        QTest::addColumn<uint>("anchors");
        QTest::addColumn<QMargins>("margins");
        // Holding both side edges at once is how a layer surface is centred, so such rows have no
        // side margins.
        const uint centred = LayerPlace::Left | LayerPlace::Right;
        // On 1280 x 720 the gaps are 240 on both sides, and 720 - 700 leaves 20 at the bottom.
        QTest::newRow("bottom centre, as at first")
            << QRect(240, 600, 800, 100) << uint(centred | LayerPlace::Bottom)
            << QMargins(0, 0, 0, 20);
        // Here the gaps are 241 and 240. A width that is odd cannot be centred exactly, so one
        // pixel of difference still counts as centred.
        QTest::newRow("centred, an odd pixel off")
            << QRect(241, 600, 799, 100) << uint(centred | LayerPlace::Bottom)
            << QMargins(0, 0, 0, 20);
        QTest::newRow("top left") << QRect(100, 80, 800, 120)
                                  << uint(LayerPlace::Left | LayerPlace::Top)
                                  << QMargins(100, 80, 0, 0);
        // The gaps above and below are 500 and 102, so the bottom edge is taken. Sideways it is
        // the left edge, even though the right gap of 180 is smaller than the 300 on the left.
        QTest::newRow("lower half, off centre")
            << QRect(300, 500, 800, 118) << uint(LayerPlace::Left | LayerPlace::Bottom)
            << QMargins(300, 0, 0, 102);
        // 300 pixels are free above and below, and the tie goes to the top. At full width both
        // side gaps are 0, which is centred.
        QTest::newRow("the middle: top")
            << QRect(0, 300, 1280, 120) << uint(centred | LayerPlace::Top)
            << QMargins(0, 300, 0, 0);
    }
    void layerPlaceFromAPlace()
    {
        QFETCH(QRect, place);
        QFETCH(uint, anchors);
        QFETCH(QMargins, margins);
        const QSize output(1280, 720);
        const LayerPlace layer = LayerPlace::of(place, output);
        QCOMPARE(layer.anchors, anchors);
        QCOMPARE(layer.margins, margins);
        // Computes the way back, from anchors and margins to a rectangle on the output, as a
        // compositor would place it.
        const QRect shown = layer.on(output, place.size());
        // One pixel is allowed for the odd width: 799 centred on 1280 starts at 240, not at 241.
        QVERIFY2((shown.topLeft() - place.topLeft()).manhattanLength() <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(shown.x()).arg(shown.y())));
    }

    void storedVolumes_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("plain") << QByteArray("37") << 37;
        QTest::newRow("not a number") << QByteArray("abc") << 20;
        // Hexadecimal is read in both spellings, 0x and $, so $1E is 30.
        QTest::newRow("0x10") << QByteArray("0x10") << 16;
        QTest::newRow("$1E") << QByteArray("$1E") << 30;
        QTest::newRow("zero") << QByteArray("0") << 0;
        QTest::newRow("99") << QByteArray("99") << 99;
        // 100 is a valid percentage and is only brought down to the end of the slider. 101 and -5
        // are no percentages, so the default of 20 stands in for them.
        QTest::newRow("100: the bar ends at 99") << QByteArray("100") << 99;
        QTest::newRow("101 is ignored") << QByteArray("101") << 20;
        QTest::newRow("-5 is ignored") << QByteArray("-5") << 20;
    }
    void storedVolumes()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, shown);
        QTemporaryDir settings;
        write(settings.filePath(QStringLiteral("Orvel.ini")),
              "[Options]\r\nVolume=" + stored + "\r\n");
        // The file has nothing but the volume in it; the other settings come from their defaults.
        WindowRig rig(settings.path());
        QCOMPARE(rig.mainWindow->volumeSlider->value(), shown);
        // The label has at least two digits, so a volume of 0 shows as 00.
        QCOMPARE(rig.mainWindow->volumeLabel->text(), padLeftZeros(QString::number(shown), 2));
        QCOMPARE(rig.mainWindow->volumeControl->volume(), shown);
    }

    // [Lyrics]: the switch and the server are read and kept as written;
    // "host:port" is an http server; a server that is no web address is
    // said, and no other is asked in its place.
    void lyricsLookupSettings_data()
    {
        QTest::addColumn<QByteArray>("server");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("told");
        QTest::newRow("a server of one's own")
            << QByteArray("http://127.0.0.1:8080/lrclib")
            << QStringLiteral("http://127.0.0.1:8080/lrclib") << false;
        QTest::newRow("host and port")
            << QByteArray("127.0.0.1:8765") << QStringLiteral("http://127.0.0.1:8765") << false;
        // The key is there with nothing behind the equals sign, and that counts as not set.
        QTest::newRow("not set") << QByteArray() << QStringLiteral("https://lrclib.net") << false;
        // The address is well formed but neither http nor https. The server then stays empty, so
        // there is nothing to ask.
        QTest::newRow("no web address") << QByteArray("ftp://example.org") << QString() << true;
        QTest::newRow("a file") << QByteArray("file:///etc/passwd") << QString() << true;
        QTest::newRow("no host") << QByteArray("https://") << QString() << true;
    }

    void lyricsLookupSettings()
    {
        QFETCH(const QByteArray, server);
        QFETCH(const QString, asked);
        QFETCH(const bool, told);
        QTemporaryDir settings;
        const QString path = settings.filePath(QStringLiteral("Orvel.ini"));
        // Written with LF ends on purpose: the check after the close expects them unchanged, where
        // a new file gets CR LF.
        const QByteArray file = "[Lyrics]\nOnline=1\nServer=" + server + "\n";
        write(path, file);
        {
            WindowRig rig(settings.path());
            MainWindow& mainWindow = *rig.mainWindow;
            QVERIFY(mainWindow.core().lyrics().isOnline());
            QCOMPARE(mainWindow.core().lyrics().server(), asked);
            QCOMPARE(mainWindow.isNoticeShown(), told);
            // Named whole in the tooltip (the line shows a path's last name).
            if (told)
                QVERIFY(mainWindow.hint().contains(QString::fromUtf8(server)));
            // Closing writes the file, so the comparison below sees what a save makes of the
            // user's text.
            QVERIFY(mainWindow.close());
        }
        // Kept as the user wrote it, for them to mend.
        QVERIFY(read(path).startsWith(
            "[Lyrics]\nOnline=1\nServer=" +
            (server.isEmpty() ? QByteArray("https://lrclib.net") : server) + "\n"));
    }

    // [Playback] ReplayGain: read into the player and the menu, written only
    // once it was in the file or chosen; a value that does not read is said
    // and stays for the user to mend, the tracks playing as they are.
    void replayGainSetting_data()
    {
        // An empty value stands for a file without the key; the slot then leaves the whole
        // [Playback] section out.
        QTest::addColumn<QByteArray>("stored"); // empty: no such key
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("told");
        QTest::newRow("not set") << QByteArray() << int(ReplayGainMode::Off) << false;
        QTest::newRow("track") << QByteArray("track") << int(ReplayGainMode::Track) << false;
        QTest::newRow("album, in capitals")
            << QByteArray("ALBUM") << int(ReplayGainMode::Album) << false;
        QTest::newRow("does not read") << QByteArray("loud") << int(ReplayGainMode::Off) << true;
    }
    void replayGainSetting()
    {
        QFETCH(const QByteArray, stored);
        QFETCH(const int, mode);
        QFETCH(const bool, told);
        QTemporaryDir settings;
        const QString path = settings.filePath(QStringLiteral("Orvel.ini"));
        // The defaults come first, complete, so any difference after the close can only come from
        // the ReplayGain key.
        const QByteArray file =
            kDefaultFile +
            (stored.isEmpty() ? QByteArray() : "[Playback]\r\nReplayGain=" + stored + "\r\n");
        write(path, file);
        {
            WindowRig rig(settings.path());
            MainWindow& mainWindow = *rig.mainWindow;
            QCOMPARE(int(mainWindow.core().replayGain()), mode);
            // Picks the menu entry that belongs to the expected mode, so the menu is checked as
            // well as the player.
            const QAction* checked = mode == int(ReplayGainMode::Album) ? mainWindow.albumGainAction
                                     : mode == int(ReplayGainMode::Track)
                                         ? mainWindow.trackGainAction
                                         : mainWindow.replayGainOffAction;
            QVERIFY(checked->isChecked());
            QCOMPARE(mainWindow.isNoticeShown(), told);
            QVERIFY(mainWindow.close());
        }
        // A value that reads is written back in its own spelling, ALBUM as album; one that does
        // not read stays letter for letter.
        const QByteArray name = stored.isEmpty() || told ? stored : stored.toLower();
        // For the row without the key this expects the default file alone, so starting and closing
        // must not add a [Playback] section.
        QCOMPARE(read(path),
                 kDefaultFile + (stored.isEmpty() ? QByteArray()
                                                  : "[Playback]\r\nReplayGain=" + name + "\r\n"));
        // Chosen in the menu: played at once, written at once.
        {
            // A second start on the file just checked, so the choice is made from each of the
            // stored states, the unreadable one included.
            WindowRig rig(settings.path());
            MainWindow& mainWindow = *rig.mainWindow;
            mainWindow.trackGainAction->trigger();
            QCOMPARE(mainWindow.core().replayGain(), ReplayGainMode::Track);
            // Read before the window closes; otherwise the save at close could hide that the
            // choice itself wrote nothing.
            QVERIFY(read(path).contains("[Playback]\r\nReplayGain=track\r\n"));
            QVERIFY(mainWindow.close());
        }
    }

    // The script of Chinese lyrics, in [Lyrics]: read at start (a value
    // that does not read is told and kept for the user to mend), written
    // once chosen in the menu.
    void chineseScriptSetting_data()
    {
        QTest::addColumn<QByteArray>("stored"); // empty: no such key
        QTest::addColumn<int>("script");
        QTest::addColumn<bool>("told");
        QTest::newRow("not set") << QByteArray() << int(ChineseScript::AsWritten) << false;
        QTest::newRow("taiwan") << QByteArray("taiwan") << int(ChineseScript::Taiwan) << false;
        QTest::newRow("simplified, in capitals")
            << QByteArray("SIMPLIFIED") << int(ChineseScript::Simplified) << false;
        QTest::newRow("does not read")
            << QByteArray("klingon") << int(ChineseScript::AsWritten) << true;
        // A value this long tests the message more than the reading: the text shown for it has to
        // stay short while the file keeps all of it.
        QTest::newRow("100 KB that does not read")
            << QByteArray(100 * 1024, 'x') << int(ChineseScript::AsWritten) << true;
    }
    void chineseScriptSetting()
    {
        QFETCH(const QByteArray, stored);
        QFETCH(const int, script);
        QFETCH(const bool, told);
        QTemporaryDir settings;
        const QString path = settings.filePath(QStringLiteral("Orvel.ini"));
        // Without a stored value the file stays the plain default; otherwise the key goes into
        // [Lyrics], right behind Server.
        QByteArray file = kDefaultFile;
        if (!stored.isEmpty())
            file.replace("Server=https://lrclib.net\r\n",
                         "Server=https://lrclib.net\r\nChinese=" + stored + "\r\n");
        write(path, file);
        {
            WindowRig rig(settings.path());
            MainWindow& mainWindow = *rig.mainWindow;
            QCOMPARE(int(mainWindow.core().lyrics().script()), script);
            // The expected script decides which menu entry has to be checked; a script that did
            // not read counts as written.
            const QAction* checked =
                script == int(ChineseScript::Taiwan)       ? mainWindow.taiwanScriptAction
                : script == int(ChineseScript::Simplified) ? mainWindow.simplifiedScriptAction
                                                           : mainWindow.asWrittenAction;
            QVERIFY(checked->isChecked());
            QCOMPARE(mainWindow.isNoticeShown(), told);
            // Its start names it: a long value is cut, on the line and on
            // standard error alike.
            if (told)
                QVERIFY2(mainWindow.lyricLabel->text().size() < 200,
                         qPrintable(QString::number(mainWindow.lyricLabel->text().size())));
            QVERIFY(mainWindow.close());
        }
        // Starts from the bytes that were stored. A value that read is expected in lower case,
        // SIMPLIFIED as simplified; one that was told is expected untouched, all 100 KB of it.
        QByteArray kept = file;
        if (!told)
            kept.replace(stored, stored.toLower());
        QCOMPARE(read(path), kept);
        // Chosen in the menu: shown at once, written at once.
        {
            WindowRig rig(settings.path());
            MainWindow& mainWindow = *rig.mainWindow;
            mainWindow.hongKongScriptAction->trigger();
            QCOMPARE(mainWindow.core().lyrics().script(), ChineseScript::HongKong);
            // Checked with the window still open, so the write must come from the menu entry and
            // not from the close.
            QVERIFY(read(path).contains("Chinese=hong-kong\r\n"));
            QVERIFY(mainWindow.close());
        }
    }

    // A file edited by hand, with a comment, a foreign section, names in other letter cases and LF
    // ends: it has to be read in full and come back with its shape intact.
    void otherLinesAndLetterCase()
    {
        QTemporaryDir settings;
        const QString path = settings.filePath(QStringLiteral("Orvel.ini"));
        // Volume and CurrDir are missing, so the close has keys to add as well as keys to change.
        write(path, "; mine\n[Window]\nLeft=10\n\n[options]\nmyfont=\"Verdana\", 9, "
                    "[Underline|Strikeout], [$000080FF]\n"
                    "ISREPEAT=true\nExtra=keep me\n");
        {
            WindowRig rig(settings.path());
            MainWindow& mainWindow = *rig.mainWindow;
            QCOMPARE(mainWindow.lyricLabel->font().family(), QStringLiteral("Verdana"));
            QVERIFY(mainWindow.lyricLabel->font().underline() &&
                    mainWindow.lyricLabel->font().strikeOut());
            // $000080FF holds blue 00, green 80 and red FF from left to right, which makes 255,
            // 128, 0.
            QCOMPARE(mainWindow.lyricLabel->palette().color(QPalette::WindowText),
                     QColor(255, 128, 0));
            QVERIFY(!mainWindow.core().isRepeatOn()); // the word true is no number
            QVERIFY(mainWindow.close());
        }
        // Known keys keep their place and their spelling, and ISREPEAT only gets a new value.
        // Missing keys go to the end of their section, missing sections to the end of the file,
        // and the line ends stay LF.
        QCOMPARE(read(path),
                 QByteArray("; mine\n[Window]\nLeft=10\n\n[options]\n"
                            "myfont=\"Verdana\", 9, [Underline|Strikeout], [$000080FF]\n"
                            "ISREPEAT=0\nExtra=keep me\nVolume=20\nCurrDir=\n"
                            "[Lyrics]\nOnline=0\nServer=https://lrclib.net\n"));

        // Any number but zero means on, and the close writes it back as a plain 1.
        write(path, "[Options]\nIsRepeat=2\n");
        WindowRig again(settings.path());
        QVERIFY(again.mainWindow->core().isRepeatOn());
        QVERIFY(again.mainWindow->close());
        QVERIFY(read(path).contains("IsRepeat=1\n"));
    }

    // Windows editors save the file with a byte-order mark: the values are
    // the user's, and the close writes them back into the one section.
    void aFileWithAByteOrderMarkKeepsItsValues()
    {
        QTemporaryDir settings;
        const QString path = settings.filePath(QStringLiteral("Orvel.ini"));
        // The three bytes in front are the UTF-8 mark. Taken as part of the first line, they would
        // hide [Options] and leave the defaults in force.
        write(path, "\xEF\xBB\xBF[Options]\r\nMyFont=\"Arial\", 14, [Bold], [clRed]\r\n"
                    "Volume=33\r\nCurrDir=\r\nIsRepeat=1\r\n");
        WindowRig rig(settings.path());
        QCOMPARE(rig.mainWindow->volumeSlider->value(), 33);
        QVERIFY(rig.mainWindow->core().isRepeatOn());
        QCOMPARE(rig.mainWindow->lyricFont().size, 14);
        QVERIFY(rig.mainWindow->close());
        const QByteArray saved = read(path);
        // The mark is kept at the front, where editors look for it.
        QVERIFY(saved.startsWith("\xEF\xBB\xBF[Options]"));
        // A second [Options] would mean that the first had not been recognised and the save had
        // added its own.
        QCOMPARE(saved.count("[Options]"), 1);
        QVERIFY(saved.contains("Volume=33\r\n") && saved.contains("IsRepeat=1\r\n"));
    }

    // Starting sets the kept level once: the system's volume goes from where
    // it was straight to it, never through the design value on the way.
    void startingSetsTheVolumeOnce()
    {
        QTemporaryDir settings;
        write(settings.filePath(QStringLiteral("Orvel.ini")), "[Options]\r\nVolume=50\r\n");
        // The test makes the mixer's state itself and shares it with the rig, so it can set a
        // level before the window exists and see the writes made while it starts.
        auto mixer = std::make_shared<FakeMixerState>();
        // 52428 is 80 % of 65535, far from both the stored 50 and the default 20.
        mixer->levels = {52428, 52428}; // 80 %
        WindowRig rig(settings.path(), mixer);
        QCOMPARE(rig.mainWindow->volumeControl->volume(), 50);
        // Without a write the loop below would check nothing and back() would have no element to
        // return.
        QVERIFY(!mixer->written.empty());
        // Allowed are the level it had and the stored one: half of 65535 is 32767.5, rounded to
        // 32768. The default of 20 would show up as 13107 and fail.
        for (const ChannelLevels& levels : mixer->written) {
            QVERIFY2(levels.left == 52428 || levels.left == 32768,
                     qPrintable(QString::number(levels.left)));
        }
        QCOMPARE(mixer->written.back().left, 32768u);
    }

    void aFolderThatIsGoneStaysStored()
    {
        QTemporaryDir settings;
        // Characters outside ASCII show that the path also passes through the file and the
        // messages whole.
        const QString gone = QStringLiteral("/nonexistent/音樂/周末");
        write(settings.filePath(QStringLiteral("Orvel.ini")),
              "[Options]\r\nCurrDir=" + gone.toUtf8() + "\r\n");
        WindowRig rig(settings.path());
        // The folder is looked at when the window first shows, so the notice cannot appear before
        // this.
        rig.mainWindow->show();
        // The missing folder stays the current one, since a drive that is not mounted now may be
        // back at the next start; clearing it would lose the setting at the close.
        QCOMPARE(rig.mainWindow->core().currentDir(), gone);
        QCOMPARE(rig.mainWindow->core().fileCount(), 0);
        // Said once, without blocking, instead of a silent 0/0.
        QVERIFY(rig.mainWindow->isNoticeShown());
        QVERIFY2(rig.mainWindow->hint().contains(gone), qPrintable(rig.mainWindow->hint()));
        // The idle work gets time to run, as it also sets the lyric line and could wipe the
        // notice.
        runLoop(30);
        QVERIFY(
            rig.mainWindow->lyricLabel->text().contains(fileNamePart(gone))); // idle passes keep it
        // A missing folder is told in the window itself and must not raise an error box.
        QVERIFY(rig.errors.isEmpty());
        QVERIFY(rig.mainWindow->close());
        QVERIFY(read(rig.settingsFile()).contains("CurrDir=" + gone.toUtf8() + "\r\n"));
    }

    // A folder named in Latin-1 (from an old disc) comes back exactly after a
    // restart; a UTF-8 folder stays a plain path in the file.
    void aFolderWhoseNameIsNotUtf8IsRemembered()
    {
        QTemporaryDir settings;
        QTemporaryDir music;
        // The byte E9 is é in Latin-1, but alone it is not valid UTF-8, so the name must be built
        // from bytes and not from text.
        const QString folder = pathFromBytes(QFile::encodeName(music.path()) + "/Caf\xe9");
        // The folder and its track are made with system calls, which take the name's bytes as they
        // are, without Qt encoding them again.
        QVERIFY(::mkdir(pathBytes(folder).constData(), 0700) == 0);
        QFile source(testData("album/03 Night.mp3"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray track = source.readAll();
        const int fd = ::open(pathBytes(folder + QStringLiteral("/Night.mp3")).constData(),
                              O_WRONLY | O_CREAT, 0600);
        QVERIFY(fd >= 0);
        // The full count is checked, as a track cut short might not be found playable.
        QCOMPARE(::write(fd, track.constData(), size_t(track.size())), ssize_t(track.size()));
        ::close(fd);
        {
            WindowRig rig(settings.path());
            rig.mainWindow->core().openFolder(folder);
            QCOMPARE(rig.mainWindow->core().fileCount(), 1);
            QVERIFY(rig.mainWindow->close());
        }
        // Such a path is stored as a file URL in which the odd byte is written as %E9, so the
        // settings file itself stays readable text.
        QVERIFY(read(settings.filePath(QStringLiteral("Orvel.ini")))
                    .contains("CurrDir=file://" + QFile::encodeName(music.path()) + "/Caf%E9\r\n"));
        WindowRig again(settings.path());
        again.mainWindow->show();
        // Compared as bytes: those are what has to match the name on disk.
        QCOMPARE(pathBytes(again.mainWindow->core().currentDir()), pathBytes(folder));
        QCOMPARE(again.mainWindow->core().fileCount(), 1);
        QVERIFY(again.errors.isEmpty());
    }

    void aBinaryFileNeverCrashes()
    {
        QTemporaryDir settings;
        QByteArray noise;
        // 131 is odd, so 256 steps in a row give every byte value once. The noise thus holds zero
        // bytes, line ends, brackets and equals signs, and is the same on each run.
        for (int i = 0; i < 5000; ++i)
            noise.append(char((i * 131 + 7) % 256));
        const QString path = settings.filePath(QStringLiteral("Orvel.ini"));
        write(path, noise);
        {
            WindowRig rig(settings.path());
            // Nothing in the noise may be taken for a setting, so the defaults are in force.
            QCOMPARE(rig.mainWindow->volumeSlider->value(), 20);
            QVERIFY(rig.mainWindow->core().currentDir().isEmpty());
            QVERIFY(rig.mainWindow->close());
            QVERIFY(rig.errors.isEmpty());
        }
        const QByteArray after = read(path);
        // The unreadable content is treated like foreign lines: the save leaves it and puts its
        // own sections behind it.
        QVERIFY(after.startsWith(noise)); // every byte kept, the settings added
        // The second start has to find the sections that follow the noise.
        WindowRig again(settings.path());
        QCOMPARE(again.mainWindow->lyricLabel->font().family(), QStringLiteral("Arial"));
        QVERIFY(again.errors.isEmpty());
    }

    void aFolderInPlaceOfTheFile()
    {
        QTemporaryDir settings;
        const QString path = settings.filePath(QStringLiteral("Orvel.ini"));
        // Makes a folder with the name of the settings file. The folder inside keeps it from being
        // empty, so it cannot simply be removed or replaced by a file.
        QVERIFY(QDir().mkpath(path + QStringLiteral("/keep")));
        WindowRig rig(settings.path());
        // One error box for the failed creation, and the program goes on.
        QCOMPARE(rig.errors.size(), 1);
        QVERIFY2(rig.errors[0].startsWith(cannotCreate(path)), qPrintable(rig.errors[0]));
        // The window opens with its design values.
        QCOMPARE(rig.mainWindow->volumeSlider->value(), 20);
        // The player has its sound device all the same; a settings file that cannot be made does
        // not stop playback.
        QVERIFY(rig.mainWindow->core().device());
        QVERIFY(rig.mainWindow->close());
        // The close goes through, but its failed save is told apart from the first error, with a
        // message of its own.
        QCOMPARE(rig.errors.size(), 2);
        QCOMPARE(rig.errors[1], QStringLiteral("無法寫入 ") + path);
        QVERIFY(QFileInfo(path + QStringLiteral("/keep")).isDir());
    }

    // Root may write any file, but one without a write bit stays as it is.
    void aReadOnlyFileIsReportedAndKept()
    {
        QTemporaryDir settings;
        const QString path = settings.filePath(QStringLiteral("Orvel.ini"));
        write(path, "[Options]\r\nVolume=33\r\n");
        QFile::setPermissions(path, QFileDevice::ReadOwner);
        // The folder loses its write bit too, so the file can be neither replaced by a new one nor
        // have a temporary file put beside it.
        QFile::setPermissions(settings.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        {
            WindowRig rig(settings.path());
            QCOMPARE(rig.mainWindow->volumeSlider->value(), 33);
            QVERIFY(rig.mainWindow->close());
            // Reading worked, so the only error is the one from the save at close.
            QCOMPARE(rig.errors, QStringList{QStringLiteral("無法寫入 ") + path});
        }
        // Given back before the slot ends, as the temporary folder cannot be cleared without write
        // permission.
        QFile::setPermissions(settings.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
        QCOMPARE(read(path), QByteArray("[Options]\r\nVolume=33\r\n"));
    }

    // A full disk at close: the user is told, and the file keeps what it had,
    // another program's section too.
    void aFullDiskAtCloseIsReportedAndKept()
    {
        QTemporaryDir settings;
        const QString path = settings.filePath(QStringLiteral("Orvel.ini"));
        // The foreign section would be the loss if the save emptied the file before writing it
        // anew.
        const QByteArray old = "[Options]\r\nVolume=33\r\n[Another program]\r\nKey=value\r\n";
        write(path, old);
        WindowRig rig(settings.path());
        // Takes the volume from 33 to 34, so there is a change to save and the old value in the
        // file is a sign that the save failed.
        rig.mainWindow->volumeUp();
        {
            // The limit covers the close alone; 16 bytes are far fewer than the file needs, so the
            // write fails part of the way.
            const FileSizeLimit full(16);
            QVERIFY(rig.mainWindow->close());
        }
        QCOMPARE(rig.errors, QStringList{QStringLiteral("無法寫入 ") + path});
        QCOMPARE(read(path), old);
    }

    // A first start on a full disk is told, and leaves no empty file to be
    // read as settings next time.
    void aFirstStartOnAFullDisk()
    {
        QTemporaryDir settings;
        const QString path = settings.filePath(QStringLiteral("Orvel.ini"));
        // Set before the rig is made, since the default file of 130 bytes is written during the
        // start.
        const FileSizeLimit full(16);
        WindowRig rig(settings.path());
        QCOMPARE(rig.errors.size(), 1);
        QVERIFY2(rig.errors[0].startsWith(cannotCreate(path)), qPrintable(rig.errors[0]));
        QCOMPARE(rig.mainWindow->volumeSlider->value(), 20);
        // A partial file would pass for the user's own at the next start, and its missing values
        // would go unnoticed.
        QVERIFY(!QFile::exists(path));
    }

    // [DesktopLyrics] as users may leave it: values out of range come back
    // in range, colours that do not read keep their defaults.
    void desktopLyricsAsStored_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<QString>("textColor");
        // The expected values of this row are the defaults that the rows below fall back to, key
        // by key.
        QTest::newRow("none: hidden, locked, 28 pt, white")
            << QByteArray() << false << true << 800 << 28 << QStringLiteral("#ffffff");
        QTest::newRow("as written")
            << QByteArray("Shown=1\nLocked=0\nWidth=640\nFontSize=40\nTextColor=#102030\n") << true
            << false << 640 << 40 << QStringLiteral("#102030");
        // Numbers outside the range go to its nearer end, width 3 to 200 and size 1000 to 96. The
        // colour has to be written as # and hex digits, so a name does not count.
        QTest::newRow("too small, too large, no colour")
            << QByteArray("Width=3\nFontSize=1000\nTextColor=red\n") << false << true << 200 << 96
            << QStringLiteral("#ffffff");
        // Two kinds of bad number: "wide" is none and gives the default of 800, while -5 is one
        // and goes to the lower end, 12. #12345 is a digit short.
        QTest::newRow("not numbers")
            << QByteArray("Shown=yes\nWidth=wide\nFontSize=-5\nTextColor=#12345\n") << false << true
            << 800 << 12 << QStringLiteral("#ffffff");
    }

    void desktopLyricsAsStored()
    {
        QFETCH(const QByteArray, section);
        QTemporaryDir settings;
        const QString path = settings.filePath(QStringLiteral("Orvel.ini"));
        write(path, section.isEmpty() ? QByteArray("[Options]\n") : "[DesktopLyrics]\n" + section);
        const IniFile file(path);
        const DesktopLyricsSettings kept = DesktopLyricsSettings::read(file);
        // The Shown key alone decides whether the settings count as stored, so a section with only
        // a width in it does not.
        QCOMPARE(DesktopLyricsSettings::areIn(file), section.contains("Shown="));
        QTEST(kept.shown, "shown");
        QTEST(kept.locked, "locked");
        QTEST(kept.width, "width");
        QTEST(kept.fontSize, "fontSize");
        QTEST(kept.textColor.name(), "textColor");

        // Written and read back, every value is the same.
        IniFile again(path);
        kept.write(again);
        // write only changes the IniFile in memory; the next line opens the file anew and needs it
        // on disk.
        again.updateFile();
        const DesktopLyricsSettings back = DesktopLyricsSettings::read(IniFile(path));
        QCOMPARE(back.shown, kept.shown);
        QCOMPARE(back.locked, kept.locked);
        QCOMPARE(back.width, kept.width);
        QCOMPARE(back.fontSize, kept.fontSize);
        QCOMPARE(back.textColor, kept.textColor);
        // The sung and outline colours have no column in the table, so this round trip is their
        // only check here.
        QCOMPARE(back.sungColor, kept.sungColor);
        QCOMPARE(back.outlineColor, kept.outlineColor);
    }

    // Desktop lyrics come back where they were left, on the same screen;
    // when that screen is gone or the place is off it, they come back onto
    // a screen that is there, whole.
    void desktopLyricsPlace_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<int>("width");
        QTest::addColumn<QRect>("place");
        // Two monitors side by side, the second with a panel at its top.
        QTest::newRow("on the second screen")
            << QStringLiteral("HDMI-1") << QPoint(100, 50) << 800 << QRect(2020, 80, 800, 90);
        // A missing screen makes the offset worthless, so it is dropped: centred, (1920 - 800) / 2
        // is 560, and 900 leaves 90 pixels under a height of 90.
        QTest::newRow("its screen is gone: the first, near the bottom")
            << QStringLiteral("DP-2") << QPoint(100, 50) << 800 << QRect(560, 900, 800, 90);
        QTest::newRow("never placed") << QString() << QPoint() << 800 << QRect(560, 900, 800, 90);
        // 1700 + 800 would reach 2500, so the left edge moves back to 1920 - 800 = 1120. The
        // height is fine and stays.
        QTest::newRow("off the right edge")
            << QStringLiteral("eDP-1") << QPoint(1700, 500) << 800 << QRect(1120, 500, 800, 90);
        // 30 - 400 is above the area, so the top goes to 30, just under the panel.
        QTest::newRow("above the panel")
            << QStringLiteral("HDMI-1") << QPoint(0, -400) << 800 << QRect(1920, 30, 800, 90);
        // The width is cut to the screen's 1280 first; only then does the left edge at 1870 move
        // to 1920 so that all of it fits.
        QTest::newRow("wider than the screen")
            << QStringLiteral("HDMI-1") << QPoint(-50, 10) << 5000 << QRect(1920, 40, 1280, 90);
    }

    void desktopLyricsPlace()
    {
        QFETCH(const QString, screen);
        QFETCH(const QPoint, offset);
        QFETCH(const int, width);
        const QList<ScreenArea> screens = {{QStringLiteral("eDP-1"), QRect(0, 0, 1920, 1080)},
                                           {QStringLiteral("HDMI-1"), QRect(1920, 30, 1280, 994)}};
        DesktopLyricsSettings kept;
        kept.screen = screen;
        kept.offset = offset;
        kept.width = width;
        const QRect place = kept.placeOn(screens, QSize(width, 90));
        QTEST(place, "place");

        // Where it was put is kept as such: on that screen, at that place.
        DesktopLyricsSettings again;
        // Stores the corrected place, not the one asked for, so the second answer must equal the
        // first.
        again.placeAt(place, screens);
        QCOMPARE(again.placeOn(screens, place.size()), place);
        // The first screen ends at 1920, so the left edge tells which name has to be stored; for
        // the screen that was gone this is now eDP-1.
        QCOMPARE(again.screen,
                 place.left() >= 1920 ? QStringLiteral("HDMI-1") : QStringLiteral("eDP-1"));
    }

    // A place kept at one scale (QT_SCALE_FACTOR=2, a HiDPI screen) comes
    // back at the same spot on the screen at another.
    void aPlaceKeptAtOneScaleIsTheSameSpotAtAnother()
    {
        const QList<ScreenArea> atTwo = {{QStringLiteral("eDP-1"), QRect(0, 0, 960, 540), 2.0}};
        // The same monitor twice: 960 x 540 units at scale 2 are the 1920 x 1080 pixels it has at
        // scale 1.
        const QList<ScreenArea> atOne = {{QStringLiteral("eDP-1"), QRect(0, 0, 1920, 1080), 1.0}};
        ScreenPlace kept;
        kept.placeAt(QRect(400, 300, 200, 45), atTwo); // 800, 600 on the screen itself
        // The offset is kept in the screen's own pixels, 400 * 2 and 300 * 2, which is what makes
        // it independent of the scale.
        QCOMPARE(kept.offset, QPoint(800, 600));
        QCOMPARE(kept.placeOn(atOne, QSize(400, 90), {0.5, 0.5}).topLeft(), QPoint(800, 600));
        // Read back at scale 2 it is divided again, 800 / 2 and 600 / 2.
        QCOMPARE(kept.placeOn(atTwo, QSize(200, 45), {0.5, 0.5}).topLeft(), QPoint(400, 300));
    }

    void whereTheFileLives()
    {
        QTemporaryDir program;
        const QString config = program.filePath(QStringLiteral("config/Orvel"));
        // The program's folder can be written to, so the file lives beside the program; it does
        // not have to exist yet.
        QCOMPARE(settingsFilePath(program.path(), config),
                 program.filePath(QStringLiteral("Orvel.ini")));
        // A program folder that is not there cannot take the file, so the user's configuration
        // folder is used.
        QCOMPARE(settingsFilePath(program.filePath(QStringLiteral("gone")), config),
                 config + QStringLiteral("/Orvel.ini"));
        if (geteuid() != 0) { // root may write anywhere
            QFile::setPermissions(program.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            QCOMPARE(settingsFilePath(program.path(), config),
                     config + QStringLiteral("/Orvel.ini"));
            // The write bit has to be back for the folders made below and for the clean-up.
            QFile::setPermissions(program.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner);
        }
        // An installed copy (bin/ beside share/applications/orvel.desktop)
        // keeps its settings with the user, even when it could write beside itself.
        QVERIFY(QDir(program.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QDir(program.path()).mkpath(QStringLiteral("share/applications")));
        // The file is empty: that it exists is enough to mark an installed copy.
        write(program.filePath(QStringLiteral("share/applications/orvel.desktop")), "");
        // This bin folder is writable, so by the first rule alone the file would go there; the
        // installed layout has to win over it.
        QCOMPARE(settingsFilePath(program.filePath(QStringLiteral("bin")), config),
                 config + QStringLiteral("/Orvel.ini"));
    }
};

// The slots open real windows, so they need a full QApplication.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
