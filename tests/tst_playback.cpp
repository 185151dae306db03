// SPDX-License-Identifier: GPL-3.0-or-later
#include "QueueHelpers.h"
#include "WindowRig.h"
#include "lyrics/ChineseScript.h"
#include "lyrics/HttpGet.h"
#include "lyrics/TagLyrics.h"
#include "settings/LyricFont.h"
#include "window/DesktopLyrics.h"
#include "window/SaveIntoFileDialog.h"
#include "window/StatusPictures.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

class PaintCounter : public QObject
{
public:
    explicit PaintCounter(int* paints) : paints_(paints) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        *paints_ += event->type() == QEvent::Paint;
        return false;
    }

private:
    int* paints_;
};

class TestPlayback : public QObject
{
    Q_OBJECT
private slots:
    // The lookup's module lies in the build folder, not beside the test.
    void initTestCase() { setHttpModuleFolders({QStringLiteral(ORVEL_BUILD_DIR)}); }

    // Where there are several screens, the menu chooses the one desktop
    // lyrics show on (on Wayland they cannot be dragged across), at the
    // same spot, and the settings file keeps it. Run by its own entry,
    // with two screens.
    void desktopLyricsOnTheChosenScreen()
    {
        if (QGuiApplication::screens().size() < 2)
            QSKIP("run by the two-screen entry");
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.show();
        mainWindow.scanFolder(rig.album);
        mainWindow.desktopLyricsAction->trigger();
        DesktopLyrics* desktop = mainWindow.desktopLyrics();
        QVERIFY(desktop && desktop->isVisible());
        QCOMPARE(desktop->screen()->name(), QStringLiteral("LEFT-1"));
        const QPoint onLeft = desktop->pos();

        QMenu* menu = mainWindow.makeContextMenu();
        QMenu* screens = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == QStringLiteral("桌面歌詞所在的螢幕"))
                screens = action->menu();
        }
        QVERIFY(screens);
        QStringList names;
        QAction* right = nullptr;
        for (QAction* action : screens->actions()) {
            names << action->text() + (action->isChecked() ? QStringLiteral(" *") : QString());
            if (action->text() == QStringLiteral("RIGHT-2"))
                right = action;
        }
        QCOMPARE(names, QStringList({QStringLiteral("LEFT-1 *"), QStringLiteral("RIGHT-2")}));
        right->trigger();
        delete menu;
        QCOMPARE(desktop->pos(), onLeft + QPoint(1024, 0));
        QTRY_COMPARE(desktop->screen()->name(), QStringLiteral("RIGHT-2"));
        QVERIFY(mainWindow.close());
        QSettings kept(rig.settingsFile(), QSettings::IniFormat);
        QCOMPARE(kept.value(QStringLiteral("DesktopLyrics/Screen")).toString(),
                 QStringLiteral("RIGHT-2"));
    }

    void nothingHappensBeforeAFolderIsLoaded()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.play();
        mainWindow.stop();
        mainWindow.next();
        mainWindow.previous();
        QVERIFY(!mainWindow.core().isPlaying());
        QCOMPARE(mainWindow.core().device()->mode(), MediaMode::NotReady);
        QVERIFY(rig.errors.isEmpty());
        runLoop(20);
        QCOMPARE(mainWindow.counterLabel->text(), QStringLiteral("0/0"));
    }

    void scanSelectsTheFirstTitle()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        QFile::copy(testData("cbr.mp3"), rig.track(".hidden.MP3"));
        QDir().mkpath(rig.track("Live.mp3")); // a folder named like a track
        QFile::copy(testData("cbr.mp3"), rig.track("notes.mp3.txt"));
        mainWindow.scanFolder(rig.album + QLatin1Char('/'));
        QCOMPARE(mainWindow.core().fileCount(), 4);
        const QStringList titles = titlesInOrder(mainWindow.core());
        QCOMPARE(titles, (QStringList{QStringLiteral(".hidden"), QStringLiteral("01 Morning"),
                                      QStringLiteral("02 Noon"), QStringLiteral("03 Night")}));
        // One "/" between folder and name, though the folder text ends in one.
        QCOMPARE(mainWindow.core().selectedFile(), rig.track(".hidden.MP3"));
        QCOMPARE(mainWindow.core().device()->fileName(), rig.track(".hidden.MP3"));
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral(".hidden"));

        selectNext(mainWindow.core()); // selecting a track while stopped loads its lyrics
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("01 Morning"));
        QCOMPARE(mainWindow.core().lyricAt(600),
                 std::optional<QString>(QStringLiteral("晨光 morning")));
        runLoop(20);
        QCOMPARE(mainWindow.counterLabel->text(), QStringLiteral("2/4"));
        QCOMPARE(QFileInfo(rig.track("01 Morning.mp3")).permissions(),
                 QFileInfo(testData("album/01 Morning.mp3")).permissions());
    }

    void playShowsTheStateAndTheLineOfTheMoment()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.scanFolder(rig.album);
        mainWindow.play();
        QVERIFY(mainWindow.core().isPlaying());
        QVERIFY(mainWindow.core().isTicking());
        QCOMPARE(mainWindow.hint(), QStringLiteral("正在播放：01 Morning　( 00:03 )"));
        QCOMPARE(mainWindow.lengthLabel->text(), QStringLiteral(" / 00:03"));
        QCOMPARE(mainWindow.seekBar->maximum(), 3000);
        QVERIFY(shows(mainWindow.playStateImage, mainWindow.statusPictures[kPicturePlay]));

        rig.listen(400); // before the first line: the title stays
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("01 Morning"));
        rig.listen(200);
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("晨光 morning"));
        rig.listen(1000);
        QCOMPARE(mainWindow.timeLabel->text(), QStringLiteral("00:01"));
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("second line"));
        rig.listen(500); // 2.1 s: a line with two tags
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("chorus"));

        // A drag back to 0.7 s: the label follows the thumb, playback the release.
        const QPoint thumb(5, 8);
        QTest::mousePress(mainWindow.seekBar, Qt::LeftButton, {}, thumb);
        QVERIFY(!mainWindow.core().isTicking());
        mainWindow.seekBar->setValue(700);
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("晨光 morning"));
        QTest::mouseRelease(mainWindow.seekBar, Qt::LeftButton, {}, thumb);
        QVERIFY(mainWindow.core().isTicking());
        QCOMPARE(mainWindow.core().device()->position(), qint64(mainWindow.seekBar->value()));
        QCOMPARE(mainWindow.core().device()->mode(), MediaMode::Playing);
        rig.listen(600);
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("second line"));

        // Back before the first line: the title, as before the first line at play.
        QTest::mousePress(mainWindow.seekBar, Qt::LeftButton, {}, thumb);
        mainWindow.seekBar->setValue(200);
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("01 Morning"));
    }

    // Plain lyrics (a text file without times): the line says so in the
    // player's language, and says T times them; a script chosen for the
    // lyrics never converts that line of the player's own.
    void plainLyricsAreSaidToHaveNoTimes()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        QFile::remove(rig.track("01 Morning.lrc"));
        QFile plain(rig.track("01 Morning.txt"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.write("\xe6\x99\xa8\xe5\x85\x89 words\n"); // 晨光
        plain.close();
        mainWindow.scanFolder(rig.album);
        mainWindow.play();
        rig.listen(600);
        const QString said = QStringLiteral("這些歌詞沒有時間：按 T 為它們對時");
        QCOMPARE(mainWindow.lyricLabel->text(), said);
        mainWindow.core().lyrics().setScript(ChineseScript::Simplified);
        rig.listen(300);
        QCOMPARE(mainWindow.lyricLabel->text(), said);
        QVERIFY(mainWindow.core().lyrics().plainTextAtHand().startsWith(QStringLiteral("晨光")));
    }

    // A folder chosen after a track played shows no length of that track:
    // the selected one's shows as it starts.
    void aNewFolderShowsNoOldLength()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.scanFolder(rig.album);
        mainWindow.play();
        QCOMPARE(mainWindow.lengthLabel->text(), QStringLiteral(" / 00:03"));
        mainWindow.stop();
        QTemporaryDir other;
        QVERIFY(QFile::copy(testData("one_second.mp3"), other.filePath(QStringLiteral("a.mp3"))));
        mainWindow.scanFolder(other.path());
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("a"));
        QVERIFY2(!mainWindow.lengthLabel->text().contains(QLatin1String("00:03")),
                 qPrintable(mainWindow.lengthLabel->text()));
        mainWindow.play();
        QCOMPARE(mainWindow.lengthLabel->text(), QStringLiteral(" / 00:01"));
    }

    void keysOnTheSeekBarMoveTheTextOnly()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.scanFolder(rig.album);
        mainWindow.play();
        rig.listen(1000);
        QTest::keyClick(mainWindow.seekBar, Qt::Key_PageUp); // page keys move 2 ms
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(mainWindow.seekBar, Qt::Key_Right);
        QCOMPARE(mainWindow.seekBar->value(), 1005);
        QCOMPARE(mainWindow.core().device()->position(), qint64(1000)); // no seek
        QTest::keyClick(mainWindow.seekBar, Qt::Key_End);
        QCOMPARE(mainWindow.timeLabel->text(), QStringLiteral("00:03"));
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("chorus"));
        rig.listen(10); // the next tick puts the bar back
        QCOMPARE(mainWindow.seekBar->value(), 1010);
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("晨光 morning"));
    }

    // A click beside the thumb jumps there, as in every player; the release
    // plays on from it.
    // Before anything played in this folder (another one played before), the
    // seek bar's press and drag leave the lyric line on the title under the
    // cursor.
    void theSeekBarBeforeAnythingPlayedKeepsTheTitle()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.show();
        const QString other = rig.dir.path() + QStringLiteral("/other");
        QDir().mkpath(other);
        QFile::copy(rig.track("03 Night.mp3"), other + QStringLiteral("/Elsewhere.mp3"));
        mainWindow.scanFolder(other);
        mainWindow.play();
        mainWindow.stop();
        mainWindow.scanFolder(rig.album);
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("01 Morning"));
        SeekBar* bar = mainWindow.seekBar;
        const QPoint spot(bar->width() / 2, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, spot);
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("01 Morning"));
        QTest::mouseMove(bar, QPoint(bar->width() * 3 / 4, bar->height() / 2));
        QTest::mouseRelease(bar, Qt::LeftButton, {},
                            QPoint(bar->width() * 3 / 4, bar->height() / 2));
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("01 Morning"));
    }

    // A tip that comes while a fault is on the line (the next track's "No
    // lyrics…" after "Missing: …") waits for the fault's few seconds.
    void aTipWaitsForTheNoticeOnTheLine()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.showNotice(QStringLiteral("Missing: \"/m/02 Word By Word (2).mp3\""));
        mainWindow.showHint(QStringLiteral("a tip"));
        QCOMPARE(mainWindow.lyricLabel->text(),
                 QStringLiteral("Missing: \"02 Word By Word (2).mp3\""));
        QTRY_COMPARE_WITH_TIMEOUT(mainWindow.lyricLabel->text(), QStringLiteral("a tip"), 6000);
    }

    // A notice wider than the lyric line scrolls through its few seconds.
    void aLongNoticeScrolls()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        // The line names a file by its name; the tooltip keeps the path.
        mainWindow.showNotice(QStringLiteral("Missing: \"/home/someone/Music/an old folder/"
                                             "Word By Word (2).opus\", and a reason long enough "
                                             "to run past the end of the lyric line"));
        const QString notice = QStringLiteral("Missing: \"Word By Word (2).opus\", and a reason "
                                              "long enough to run past the end of the lyric line");
        LyricLabel* label = mainWindow.lyricLabel;
        QCOMPARE(label->text(), notice);
        QVERIFY2(mainWindow.hint().contains(QLatin1String("/home/someone/Music/an old folder/")),
                 qPrintable(mainWindow.hint()));
        QCOMPARE(label->scrollPixels(), 0.0);
        const qreal overflow =
            QFontMetricsF(label->font()).horizontalAdvance(notice) - label->contentsRect().width();
        QVERIFY(overflow > 0);
        QTRY_VERIFY_WITH_TIMEOUT(label->scrollPixels() > overflow / 2, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(label->scrollPixels(), overflow, 3000);
    }

    void aClickOnTheSeekBarJumpsThere()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.show();
        mainWindow.scanFolder(rig.album);
        mainWindow.play();
        rig.listen(200);
        SeekBar* bar = mainWindow.seekBar;
        const QPoint spot(bar->width() * 3 / 4, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, spot);
        QVERIFY2(qAbs(bar->value() - 2250) < 400, qPrintable(QString::number(bar->value())));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, spot);
        QCOMPARE(mainWindow.core().device()->position(), qint64(bar->value()));
        QCOMPARE(mainWindow.timeLabel->text(), QStringLiteral("00:02"));
        QVERIFY(mainWindow.core().isTicking());
    }

    // As a minute-long track plays, the bar is drawn again only when its
    // thumb moves, and what the screen shows is the bar at every step.
    void theSeekBarIsDrawnWhenItsThumbMoves()
    {
        SeekBar bar;
        bar.setRange(0, 60000);
        bar.resize(200, 20);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        int paints = 0;
        PaintCounter counter(&paints);
        bar.installEventFilter(&counter);
        int steps = 0;
        for (int ms = 0; ms <= 60000; ms += 90, ++steps) {
            bar.setValue(ms);
            QCoreApplication::processEvents();
            if (ms % 2970 != 0)
                continue; // the screen is compared every 33rd step
            const QImage shown = bar.screen()->grabWindow(bar.winId()).toImage();
            const QImage fresh = bar.grab().toImage();
            QCOMPARE(shown.convertToFormat(QImage::Format_RGB32),
                     fresh.convertToFormat(QImage::Format_RGB32));
        }
        qInfo("%d paints for %d positions", paints, steps);
        QVERIFY2(paints > 10 && paints < steps / 2, qPrintable(QString::number(paints)));
    }

    // [ and ] from where the focus lands: the line shows sooner at once and
    // stays in sight, a tip under the window and the tooltip say the total,
    // and the lyrics file keeps it when the track stops. The window's menu holds them with the
    // online switch, which the settings keep.
    void theLyricsTimingKeysAndTheMenu()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        QWidget* focus = showOverTheAlbum(rig);
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key_Space);
        QCOMPARE(mainWindow.core().currentTitle(), QStringLiteral("01 Morning"));
        // "second line" is timed at 1.2 s.
        QCOMPARE(mainWindow.core().lyricAt(900), QStringLiteral("晨光 morning"));
        rig.listen(1000);
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("晨光 morning"));
        QTest::keyClick(focus, Qt::Key_BracketLeft);
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("晨光 morning"));
        QTest::keyClick(focus, Qt::Key_BracketLeft);
        // 1.2 s less 0.2: the line begins at once, in sight.
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("second line"));
        QVERIFY(!mainWindow.isNoticeShown());
        QTest::keyClick(focus, Qt::Key_BracketLeft);
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("second line"));
        QCOMPARE(mainWindow.hint(),
                 QStringLiteral("正在播放：01 Morning　( 00:03 )\n歌詞提前 0.3 秒"));
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("歌詞提前 0.3 秒"));
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(mainWindow.core().lyricAt(899), QStringLiteral("晨光 morning"));
        QCOMPARE(mainWindow.core().lyricAt(900), QStringLiteral("second line"));
        // The sung part moves with it: 0.9 s is the line's start.
        const LyricMoment moment = mainWindow.core().lyricMomentAt(1000);
        QVERIFY(moment.row);
        QCOMPARE(moment.row->words(), QStringLiteral("second line"));
        QCOMPARE(moment.into, qint64(100));
        QTest::keyClick(focus, Qt::Key_BracketRight);
        QCOMPARE(QToolTip::text(), QStringLiteral("歌詞提前 0.2 秒"));
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("second line"));
        mainWindow.stop();
        QFile lrc(rig.track("01 Morning.lrc"));
        QVERIFY(lrc.open(QIODevice::ReadOnly));
        QVERIFY(
            lrc.readAll().startsWith("\xEF\xBB\xBF[ti:Morning]\r\n[ar:Orvel]\r\n[offset:200]\r\n"
                                     "[00:00.50]"));

        QMenu* menu = mainWindow.makeContextMenu();
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << action->text();
        QCOMPARE(texts, (QStringList{QStringLiteral("曲目"),
                                     QStringLiteral("音樂庫"),
                                     QStringLiteral("音樂庫資料夾…"),
                                     QStringLiteral("分享聆聽紀錄…"),
                                     QStringLiteral("歌詞面板"),
                                     QString(),
                                     QStringLiteral("搜尋歌詞…"),
                                     QStringLiteral("在線上尋找歌詞"),
                                     QStringLiteral("把歌詞存在歌曲旁"),
                                     QStringLiteral("存成 LRC"),
                                     QStringLiteral("把歌詞存進歌曲檔"),
                                     QStringLiteral("為歌詞對時…"),
                                     QStringLiteral("發布到 LRCLIB…"),
                                     QString(),
                                     QStringLiteral("歌詞提前 0.1 秒顯示"),
                                     QStringLiteral("歌詞延後 0.1 秒顯示"),
                                     QString(),
                                     QStringLiteral("桌面歌詞"),
                                     QStringLiteral("鎖定桌面歌詞"),
                                     QStringLiteral("桌面歌詞版面"),
                                     QStringLiteral("桌面歌詞顯示的行"),
                                     QStringLiteral("中文字"),
                                     QStringLiteral("ReplayGain 音量平衡"),
                                     QString(),
                                     QStringLiteral("隨機播放"),
                                     QStringLiteral("重複播放"),
                                     QStringLiteral("開啟播放清單…"),
                                     QStringLiteral("加入檔案到佇列…"),
                                     QStringLiteral("把佇列存成播放清單…")}));
        // Until desktop lyrics show, they cannot be locked.
        QVERIFY(!mainWindow.desktopLyricsAction->isChecked());
        QVERIFY(!mainWindow.lockDesktopLyricsAction->isEnabled());
        QVERIFY(!mainWindow.saveLyricsAction->isEnabled()); // they lie beside it already
        QVERIFY(!mainWindow.onlineLyricsAction->isChecked());
        mainWindow.onlineLyricsAction->trigger();
        QVERIFY(mainWindow.core().lyrics().isOnline());
        QFile settings(rig.settingsFile());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QVERIFY(settings.readAll().contains("[Lyrics]\r\nOnline=1\r\n"));
        delete menu;
        QVERIFY(rig.errors.isEmpty());
    }

    // "Save lyrics into the file" asks first with what it will write, then
    // writes the lyrics in use into the track's tag; a cancel writes
    // nothing, and a file that cannot take them is said before anything is
    // asked.
    void lyricsSavedIntoTheFile()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        QFile lyrics(rig.track("01 Morning.lrc"));
        QVERIFY(lyrics.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lyrics.write("[00:00.50]into <00:00.90>the tag\n");
        lyrics.close();
        mainWindow.scanFolder(rig.album);
        mainWindow.play();
        rig.listen(600);
        const QString track = rig.track("01 Morning.mp3");
        QFile file(track);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        QString shown;
        const auto answer = [&](bool save) {
            QTimer::singleShot(0, [&shown, save] {
                auto* dialog = qobject_cast<SaveIntoFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                shown = dialog->shownText();
                save ? dialog->accept() : dialog->reject();
            });
        };
        answer(false);
        mainWindow.saveIntoFileAction->trigger();
        QCOMPARE(shown, QStringLiteral("[00:00.50]into <00:00.90>the tag\n"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();
        answer(true);
        mainWindow.saveIntoFileAction->trigger();
        QCOMPARE(rig.errors, QStringList());
        QVERIFY2(mainWindow.lyricLabel->text().contains(QStringLiteral("01 Morning.mp3")),
                 qPrintable(mainWindow.lyricLabel->text()));
        QCOMPARE(lyricsInTag(readFileTags(track)).rows.size(), size_t(1));
        QCOMPARE(lyricsInTag(readFileTags(track)).rows[0].line->starts.size(), size_t(1));

        // Saved again (the timing fixed since, say): Orvel's own write is no
        // other program's change.
        answer(true);
        mainWindow.saveIntoFileAction->trigger();
        QCOMPARE(rig.errors, QStringList());

        // A file that changed since it was read is refused before anything is asked.
        QVERIFY(file.open(QIODevice::Append));
        file.write("x");
        file.close();
        mainWindow.saveIntoFileAction->trigger();
        QCOMPARE(rig.errors.size(), 1);
        QVERIFY2(rig.errors[0].contains(QStringLiteral("改動")), qPrintable(rig.errors[0]));
    }

    void keysAndTheWheelDriveThePlayer()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        QWidget* focus = showOverTheAlbum(rig);
        QVERIFY(focus);
        QVERIFY(focus != mainWindow.seekBar);
        QTest::keyClick(focus, Qt::Key_Space);
        QCOMPARE(mainWindow.core().state(), PlayState::Playing);
        rig.listen(2500);
        QTest::keyClick(focus, Qt::Key_Space);
        QCOMPARE(mainWindow.core().state(), PlayState::Paused);
        QTest::keyClick(focus, Qt::Key_Left); // paused: seeks and stays paused
        QCOMPARE(mainWindow.core().position(), qint64(0));
        QCOMPARE(mainWindow.core().state(), PlayState::Paused);
        QTest::keyClick(focus, Qt::Key_Space);
        QTest::keyClick(focus, Qt::Key_Right);
        QCOMPARE(mainWindow.core().position(), qint64(3000)); // no further than the end
        QTest::keyClick(focus, Qt::Key_P);
        QCOMPARE(mainWindow.core().currentTitle(), QStringLiteral("01 Morning"));
        QTest::keyClick(focus, Qt::Key_N);
        QCOMPARE(mainWindow.core().currentTitle(), QStringLiteral("02 Noon"));

        const int level = mainWindow.volumeControl->volume();
        QTest::keyClick(focus, Qt::Key_Up);
        QTest::keyClick(focus, Qt::Key_Plus);
        QCOMPARE(mainWindow.volumeControl->volume(), level + 2);
        QTest::keyClick(focus, Qt::Key_Down);
        QTest::keyClick(focus, Qt::Key_Minus);
        QCOMPARE(mainWindow.volumeControl->volume(), level);
        QWheelEvent wheel(QPointF(100, 40), mainWindow.mapToGlobal(QPointF(100, 40)), {}, {0, 240},
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&mainWindow, &wheel);
        QCOMPARE(mainWindow.volumeControl->volume(), level + 2);
        const int bar = mainWindow.seekBar->value();
        QWheelEvent overBar(QPointF(5, 5), mainWindow.seekBar->mapToGlobal(QPointF(5, 5)), {},
                            {0, 240}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(mainWindow.seekBar, &overBar);
        QVERIFY(!overBar.isAccepted()); // left to the window
        QCOMPARE(mainWindow.seekBar->value(), bar);

        // A click on the seek bar leaves the keys to the window.
        rig.listen(1000);
        QTest::mouseClick(mainWindow.seekBar, Qt::LeftButton, {}, QPoint(2, 8));
        QCOMPARE(QApplication::focusWidget(), focus);
        const qint64 clicked = mainWindow.core().position();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(mainWindow.core().position(), qMin<qint64>(clicked + 5000, 3000));
        // Tabbed to on purpose, the seek bar keeps its own arrow keys: no seek.
        mainWindow.core().seekTo(1000);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), mainWindow.seekBar);
        QTest::keyClick(mainWindow.seekBar, Qt::Key_Right);
        QCOMPARE(mainWindow.seekBar->value(), 1001);
        QCOMPARE(mainWindow.core().position(), qint64(1000));
    }

    // Word times colour the sung part word by word, smoothly within a word;
    // a line wider than the label scrolls during its time; the text itself
    // stays the plain words.
    void karaokeAndLongLines()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        const QString longLine = QStringLiteral("a line far too long for the lyric label of this "
                                                "small window, with more words after that");
        QFile lyrics(rig.track("01 Morning.lrc"));
        QVERIFY(lyrics.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lyrics.write("[00:00.50]<00:00.50>one <00:01.00>two <00:01.50>three\n[00:02.00]" +
                     longLine.toUtf8() + "\n[00:02.90]end\n");
        lyrics.close();
        mainWindow.scanFolder(rig.album);
        mainWindow.play();
        LyricLabel* label = mainWindow.lyricLabel;
        const QFontMetricsF metrics(label->font());
        const auto advance = [&](const char* text) {
            return metrics.horizontalAdvance(QString::fromUtf8(text));
        };
        rig.listen(750); // half of "one "
        QCOMPARE(label->text(), QStringLiteral("one two three"));
        QVERIFY2(qAbs(label->sungPixels() - advance("one ") / 2) < 0.5,
                 qPrintable(QString::number(label->sungPixels())));
        // Paused, the line stays exactly as drawn; resumed, it goes on from there.
        const qreal atPause = label->sungPixels();
        mainWindow.togglePause();
        rig.listen(500);
        QCOMPARE(label->sungPixels(), atPause);
        QCOMPARE(label->text(), QStringLiteral("one two three"));
        mainWindow.togglePause();
        rig.listen(500); // half of "two "
        const qreal halfTwo = advance("one ") + (advance("one two ") - advance("one ")) / 2;
        QVERIFY2(qAbs(label->sungPixels() - halfTwo) < 0.5,
                 qPrintable(QString::number(label->sungPixels())));
        QCOMPARE(label->scrollPixels(), 0.0);

        rig.listen(900); // 2.15 s: the long line, still at its start
        QCOMPARE(label->text(), longLine);
        QCOMPARE(label->sungPixels(), -1.0);
        QCOMPARE(label->scrollPixels(), 0.0);
        rig.listen(450); // 2.6 s: 0.6 of its 0.9 s on screen
        const qreal overflow = metrics.horizontalAdvance(longLine) - label->contentsRect().width();
        QVERIFY(overflow > 0);
        QVERIFY2(qAbs(label->scrollPixels() - overflow * (600 - 180) / 540.0) < 1,
                 qPrintable(QString::number(label->scrollPixels())));
        const qreal scrolled = label->scrollPixels();
        mainWindow.togglePause();
        rig.listen(200);
        QCOMPARE(label->scrollPixels(), scrolled);
        mainWindow.togglePause();
        rig.listen(400); // the next line: at rest again
        QCOMPARE(label->text(), QStringLiteral("end"));
        QCOMPARE(label->scrollPixels(), 0.0);

        // At rest a long text ends in an ellipsis, never mid-letter.
        mainWindow.stop();
        label->setText(longLine);
        QVERIFY(label->shownText().endsWith(QChar(0x2026)));
        QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->shownText()) <=
                label->contentsRect().width());
    }

    // A line longer than any label can show in its time: its start is shown
    // and laid out, word times within it fill as usual, and those past it
    // fill the whole shown part.
    // A long line scrolling, in the usual font and in a large one (which
    // makes the label taller): the words stop at the label's right edge
    // (x 367), and the volume ring and its number beside it are drawn as
    // at rest.
    void aScrollingLineStopsAtTheLabelsEdge()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        QFile lyrics(rig.track("01 Morning.lrc"));
        QVERIFY(lyrics.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lyrics.write("[00:00.10]<00:00.10>a line far too long for the lyric label of this small "
                     "<00:01.00>window, with more words after that and more\n");
        lyrics.close();
        mainWindow.scanFolder(rig.album);
        mainWindow.play();
        LyricLabel* label = mainWindow.lyricLabel;
        QCOMPARE(label->geometry().right(), 66 + 301 - 1);
        const QRect beside(367, 28, 420 - 367, 50);
        const QImage atRest = mainWindow.grab(beside).toImage();
        for (const int points : {10, 18}) {
            mainWindow.setLyricFont(
                describeFont(QFont(QStringLiteral("Liberation Sans"), points), 0xFFFFFF));
            rig.listen(points == 10 ? 2000 : 300);
            QVERIFY2(label->scrollPixels() > 0, qPrintable(QString::number(label->scrollPixels())));
            QCOMPARE(mainWindow.grab(beside).toImage(), atRest);
        }
    }

    void aHugeKaraokeLineShowsItsStart()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        QByteArray line = "[00:00.10]";
        QString words;
        for (int k = 0; k < 1000; ++k) {
            const int centis = 10 + k / 4; // four words every 10 ms
            line += QStringLiteral("<00:%1.%2>w%3 ")
                        .arg(centis / 100, 2, 10, QLatin1Char('0'))
                        .arg(centis % 100, 2, 10, QLatin1Char('0'))
                        .arg(k, 3, 10, QLatin1Char('0'))
                        .toUtf8();
            words += QStringLiteral("w%1 ").arg(k, 3, 10, QLatin1Char('0'));
        }
        QFile lyrics(rig.track("01 Morning.lrc"));
        QVERIFY(lyrics.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lyrics.write(line + "\n");
        lyrics.close();
        mainWindow.scanFolder(rig.album);
        mainWindow.play();
        LyricLabel* label = mainWindow.lyricLabel;
        const QString shown = words.trimmed().left(2000);
        const QFontMetricsF metrics(label->font());

        rig.listen(1005); // words 360 to 363 (char 1800 on) began at 1.00 s, 364 begins at 1.01 s
        QCOMPARE(label->text(), shown);
        const qreal word363 = metrics.horizontalAdvance(shown.left(1815));
        const qreal word364 = metrics.horizontalAdvance(shown.left(1820));
        QVERIFY2(label->sungPixels() >= word363 - 1 && label->sungPixels() <= word364 + 1,
                 qPrintable(QStringLiteral("%1 not in %2..%3")
                                .arg(label->sungPixels())
                                .arg(word363)
                                .arg(word364)));
        rig.listen(1000); // word 800, far past what is shown
        QVERIFY2(qAbs(label->sungPixels() - metrics.horizontalAdvance(shown)) < 1,
                 qPrintable(QString::number(label->sungPixels())));
        QCOMPARE(label->text(), shown);
    }

    void theFolderPlaysThroughAndStops()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.scanFolder(rig.album);
        mainWindow.play();
        rig.playToEnd();
        QCOMPARE(mainWindow.core().currentTitle(), QStringLiteral("02 Noon"));
        QCOMPARE(mainWindow.counterLabel->text(), QStringLiteral("2/3"));
        // The tooltip follows the track that follows by itself.
        QCOMPARE(mainWindow.hint(), QStringLiteral("正在播放：02 Noon　( 00:03 )"));
        rig.listen(1000); // Big5 lyrics
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("微風吹過山崗"));
        rig.playToEnd();
        QCOMPARE(mainWindow.core().currentTitle(), QStringLiteral("03 Night"));
        QCOMPARE(mainWindow.hint(), QStringLiteral("正在播放：03 Night　( 00:01 )"));
        rig.listen(250); // the offset shows "night one" at 0.2 s
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("night one"));
        rig.playToEnd();
        QVERIFY(!mainWindow.core().isPlaying());
        QCOMPARE(mainWindow.core().device()->mode(), MediaMode::NotReady);
        QVERIFY(!mainWindow.core().isTicking());
        QCOMPARE(mainWindow.hint(), QString());
        QCOMPARE(mainWindow.timeLabel->text(), QStringLiteral("00:00"));
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("03 Night"));
        QCOMPARE(mainWindow.lengthLabel->text(), QStringLiteral(" / 00:01"));
        QVERIFY(shows(mainWindow.playStateImage, mainWindow.statusPictures[kPictureStop]));
        QCOMPARE(mainWindow.counterLabel->text(), QStringLiteral("3/3"));
        QVERIFY(rig.errors.isEmpty());
    }

    void repeatWaitsWithoutFreezingThenStartsAgain()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.scanFolder(rig.album);
        mainWindow.toggleRepeat();
        QVERIFY(mainWindow.core().isRepeatOn());
        QVERIFY(shows(mainWindow.repeatImage, mainWindow.statusPictures[kPictureRepeat]));
        selectTitled(mainWindow.core(), QStringLiteral("03 Night"));
        mainWindow.play();
        rig.playToEnd();
        QElapsedTimer waited;
        waited.start();
        QVERIFY(mainWindow.core().isRepeatWaitPending());
        QCOMPARE(mainWindow.counterLabel->text(), QStringLiteral("1/3"));
        QCOMPARE(mainWindow.core().currentTitle(), QStringLiteral("03 Night"));

        // The window answers meanwhile, and further idle passes start no second wait.
        int answered = 0;
        QTimer::singleShot(100, [&] { ++answered; });
        runLoop(1000);
        QCOMPARE(answered, 1);
        QCOMPARE(mainWindow.core().currentTitle(), QStringLiteral("03 Night"));
        QTRY_COMPARE_WITH_TIMEOUT(mainWindow.core().currentTitle(), QStringLiteral("01 Morning"),
                                  3000);
        QVERIFY2(waited.elapsed() >= 1900 && waited.elapsed() < 2600,
                 qPrintable(QString::number(waited.elapsed())));
        QVERIFY(mainWindow.core().isPlaying());
        QCOMPARE(mainWindow.core().device()->position(), qint64(0));

        mainWindow.toggleRepeat();
        QVERIFY(!mainWindow.core().isRepeatOn());
        QVERIFY(mainWindow.repeatImage->pixmap().isNull());
    }

    void nextAndPreviousAtTheEnds()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.scanFolder(rig.album);
        mainWindow.next(); // nothing played yet: the second row
        QCOMPARE(mainWindow.core().currentTitle(), QStringLiteral("02 Noon"));
        mainWindow.previous();
        QCOMPARE(mainWindow.core().currentTitle(), QStringLiteral("01 Morning"));
        rig.listen(800);
        mainWindow.previous(); // on the first row: the track starts again
        QCOMPARE(mainWindow.core().currentTitle(), QStringLiteral("01 Morning"));
        QCOMPARE(mainWindow.core().device()->position(), qint64(0));
        mainWindow.next();
        mainWindow.next();
        QCOMPARE(mainWindow.core().currentTitle(), QStringLiteral("03 Night"));
        rig.listen(300);
        mainWindow.next(); // on the last row
        QCOMPARE(mainWindow.core().currentTitle(), QStringLiteral("03 Night"));
        QCOMPARE(mainWindow.core().device()->position(), qint64(0));
    }

    void tracksWithTheSameTitleAreTwoTracks()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        QTemporaryDir dir;
        QFile::copy(testData("one_second.mp3"), dir.filePath(QStringLiteral("Song.mp3")));
        QFile::copy(testData("cbr.mp3"), dir.filePath(QStringLiteral("Song.MP3")));
        mainWindow.scanFolder(dir.path());
        QCOMPARE(mainWindow.core().fileCount(), 2);
        mainWindow.play();
        const QString first = mainWindow.core().currentFile();
        mainWindow.next();
        QVERIFY(mainWindow.core().currentFile() != first);
        QCOMPARE(mainWindow.core().cursorRow(), 2);
        mainWindow.previous();
        QCOMPARE(mainWindow.core().currentFile(), first);
    }

    void pauseResumeAndStopWhilePaused()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.scanFolder(rig.album);
        mainWindow.play();
        mainWindow.togglePause(); // the bar is still at 0: nothing
        QVERIFY(mainWindow.core().isPlaying());
        rig.listen(500);
        mainWindow.togglePause();
        QVERIFY(!mainWindow.core().isPlaying());
        QCOMPARE(mainWindow.core().device()->mode(), MediaMode::Paused);
        QCOMPARE(mainWindow.hint(), QStringLiteral("暫停：01 Morning　( 00:03 )"));
        QVERIFY(shows(mainWindow.playStateImage, mainWindow.statusPictures[kPicturePause]));
        rig.listen(500); // ticks go on and do nothing
        QCOMPARE(mainWindow.seekBar->value(), 500);
        runLoop(30); // a paused track stays paused over idle passes
        QCOMPARE(mainWindow.core().device()->mode(), MediaMode::Paused);

        mainWindow.togglePause();
        QVERIFY(mainWindow.core().isPlaying());
        QCOMPARE(mainWindow.hint(), QStringLiteral("正在播放：01 Morning　( 00:03 )"));
        QVERIFY(shows(mainWindow.playStateImage, mainWindow.statusPictures[kPicturePlay]));
        rig.listen(100);
        QCOMPARE(mainWindow.seekBar->value(), 600);

        mainWindow.togglePause();
        mainWindow.stop(); // paused and reset: the device stays paused
        QCOMPARE(mainWindow.hint(), QString());
        QCOMPARE(mainWindow.timeLabel->text(), QStringLiteral("00:00"));
        QCOMPARE(mainWindow.seekBar->value(), 0);
        QCOMPARE(mainWindow.core().lyricAt(1000), std::nullopt); // the lyrics are closed
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("01 Morning"));
        QCOMPARE(mainWindow.core().device()->mode(), MediaMode::Paused);
        QVERIFY(shows(mainWindow.playStateImage, mainWindow.statusPictures[kPictureStop]));

        mainWindow.play(); // from the beginning
        QCOMPARE(mainWindow.core().device()->position(), qint64(0));
        QVERIFY(mainWindow.core().isPlaying());
    }

    // A file the user plays gives the error box; one that auto-advance
    // reaches is skipped, and the reason shows in the lyric line and under
    // the hint for a few seconds.
    void aFileThatCannotBeOpened()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        rig.spoil("02 Noon.mp3");
        mainWindow.scanFolder(rig.album);
        mainWindow.play();
        rig.playToEnd();
        QVERIFY(rig.errors.isEmpty());
        QCOMPARE(mainWindow.core().currentTitle(), QStringLiteral("03 Night"));
        QVERIFY2(mainWindow.lyricLabel->text().contains(QStringLiteral("不是 MP3 音訊")),
                 qPrintable(mainWindow.lyricLabel->text()));
        QVERIFY2(mainWindow.hint().startsWith(QStringLiteral("正在播放：03 Night　( 00:01 )\n")),
                 qPrintable(mainWindow.hint()));
        QVERIFY(mainWindow.hint().contains(QStringLiteral("02 Noon.mp3")));
        rig.listen(250); // the notice keeps the line
        QVERIFY(mainWindow.lyricLabel->text().contains(QStringLiteral("不是 MP3 音訊")));
        QTRY_VERIFY_WITH_TIMEOUT(!mainWindow.isNoticeShown(), 5000);
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("night one"));
        QCOMPARE(mainWindow.hint(), QStringLiteral("正在播放：03 Night　( 00:01 )"));

        mainWindow.previous(); // stepped over again, back to the first
        QCOMPARE(mainWindow.core().currentTitle(), QStringLiteral("01 Morning"));
        selectTitled(mainWindow.core(), QStringLiteral("02 Noon"));
        mainWindow.play(); // asked for: the box, and the state of a stop
        QCOMPARE(rig.errors.size(), 1);
        QVERIFY2(rig.errors[0].contains(QStringLiteral("不是 MP3 音訊")),
                 qPrintable(rig.errors[0]));
        QVERIFY(!mainWindow.core().isPlaying());
        QVERIFY(shows(mainWindow.playStateImage, mainWindow.statusPictures[kPictureStop]));
        QVERIFY(!mainWindow.hint().contains(QStringLiteral("正在播放")));
        QCOMPARE(mainWindow.lengthLabel->text(), QString()); // not the length of the track before
        runLoop(100);
        QCOMPARE(rig.errors.size(), 1);
    }

    void aVanishedOrEmptyFolder()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.scanFolder(rig.album);
        QVERIFY(QDir(rig.album).removeRecursively());
        mainWindow.play(); // the file is gone: nothing happens
        QVERIFY(!mainWindow.core().isPlaying());
        QVERIFY(rig.errors.isEmpty());
        mainWindow.scanFolder(rig.album);
        QCOMPARE(mainWindow.core().fileCount(), 0);
        runLoop(20);
        QCOMPARE(mainWindow.counterLabel->text(), QStringLiteral("0/0"));
        QCOMPARE(mainWindow.lyricLabel->text(), QString());

        QTemporaryDir empty;
        mainWindow.scanFolder(empty.path());
        QCOMPARE(mainWindow.core().fileCount(), 0);
        mainWindow.scanFolder(QString()); // no folder text: nothing changes
        QCOMPARE(mainWindow.core().fileCount(), 0);
    }

    void closingWhilePlayingStopsFirst()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.scanFolder(rig.album);
        mainWindow.show();
        mainWindow.play();
        rig.listen(600);
        QVERIFY(mainWindow.close());
        QVERIFY(!mainWindow.core().device());
        QCOMPARE(mainWindow.hint(), QString());
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("01 Morning"));
        runLoop(50); // ticks and idle passes after the close do nothing
        QVERIFY(rig.errors.isEmpty());
    }
};

QTEST_MAIN(TestPlayback)
#include "tst_playback.moc"
