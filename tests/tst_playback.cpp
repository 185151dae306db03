#include "WindowRig.h"
#include "window/StatusPictures.h"

#include <QElapsedTimer>
#include <QScreen>
#include <QTest>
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
    void nothingHappensBeforeAFolderIsLoaded()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        form.actPlayExecute();
        form.actStopExecute();
        form.actNextExecute();
        form.actPriorExecute();
        QVERIFY(!form.Core().IsPlaying());
        QCOMPARE(form.Core().Device()->Mode(), MediaMode::NotReady);
        QVERIFY(rig.errors.isEmpty());
        RunLoop(20);
        QCOMPARE(form.lblFileCount->text(), QStringLiteral("0/0"));
    }

    void scanSelectsTheFirstTitle()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        QFile::copy(TestData("cbr.mp3"), rig.Track(".hidden.MP3"));
        QDir().mkpath(rig.Track("Live.mp3")); // a folder named like a track
        QFile::copy(TestData("cbr.mp3"), rig.Track("notes.mp3.txt"));
        form.ScanFolder(rig.album + QLatin1Char('/'));
        QCOMPARE(form.Core().FileCount(), 4);
        QStringList titles;
        for (int i = 0; i < form.Core().Playlist().RecordCount(); ++i)
            titles << form.Core().Playlist().ValueAt(i, PlaylistField::Title);
        QCOMPARE(titles, (QStringList{QStringLiteral(".hidden"), QStringLiteral("01 Morning"),
                                      QStringLiteral("02 Noon"), QStringLiteral("03 Night")}));
        // One "/" between folder and name, though the folder text ends in one.
        QCOMPARE(form.Core().SelectedFile(), rig.Track(".hidden.MP3"));
        QCOMPARE(form.Core().Device()->FileName(), rig.Track(".hidden.MP3"));
        QCOMPARE(form.lblLyrics->text(), QStringLiteral(".hidden"));

        form.Core().Playlist().Next(); // selecting a track while stopped loads its lyrics
        QCOMPARE(form.lblLyrics->text(), QStringLiteral("01 Morning"));
        QCOMPARE(form.Core().LyricAt(600), std::optional<QString>(QStringLiteral("晨光 morning")));
        RunLoop(20);
        QCOMPARE(form.lblFileCount->text(), QStringLiteral("2/4"));
        QCOMPARE(QFileInfo(rig.Track("01 Morning.mp3")).permissions(),
                 QFileInfo(TestData("album/01 Morning.mp3")).permissions());
    }

    void playShowsTheStateAndTheLineOfTheMoment()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        form.ScanFolder(rig.album);
        form.actPlayExecute();
        QVERIFY(form.Core().IsPlaying());
        QVERIFY(form.Core().IsTicking());
        QCOMPARE(form.Hint(), QStringLiteral("正在播放：01 Morning　( 00:03 )"));
        QCOMPARE(form.lblLength->text(), QStringLiteral(" / 00:03"));
        QCOMPARE(form.zelTrackBar1->maximum(), 3000);
        QVERIFY(Shows(form.Image1, form.ImageList3[kPicturePlay]));

        rig.Listen(400); // before the first line: the title stays
        QCOMPARE(form.lblLyrics->text(), QStringLiteral("01 Morning"));
        rig.Listen(200);
        QCOMPARE(form.lblLyrics->text(), QStringLiteral("晨光 morning"));
        rig.Listen(1000);
        QCOMPARE(form.lblTime->text(), QStringLiteral("00:01"));
        QCOMPARE(form.lblLyrics->text(), QStringLiteral("second line"));
        rig.Listen(500); // 2.1 s: a line with two tags
        QCOMPARE(form.lblLyrics->text(), QStringLiteral("chorus"));

        // A drag back to 0.7 s: the label follows the thumb, playback the release.
        const QPoint thumb(5, 8);
        QTest::mousePress(form.zelTrackBar1, Qt::LeftButton, {}, thumb);
        QVERIFY(!form.Core().IsTicking());
        form.zelTrackBar1->setValue(700);
        QCOMPARE(form.lblLyrics->text(), QStringLiteral("晨光 morning"));
        QTest::mouseRelease(form.zelTrackBar1, Qt::LeftButton, {}, thumb);
        QVERIFY(form.Core().IsTicking());
        QCOMPARE(form.Core().Device()->Position(), qint64(form.zelTrackBar1->value()));
        QCOMPARE(form.Core().Device()->Mode(), MediaMode::Playing);
        rig.Listen(600);
        QCOMPARE(form.lblLyrics->text(), QStringLiteral("second line"));

        // Back before the first line: the title, as before the first line at play.
        QTest::mousePress(form.zelTrackBar1, Qt::LeftButton, {}, thumb);
        form.zelTrackBar1->setValue(200);
        QCOMPARE(form.lblLyrics->text(), QStringLiteral("01 Morning"));
    }

    void keysOnTheSeekBarMoveTheTextOnly()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        form.ScanFolder(rig.album);
        form.actPlayExecute();
        rig.Listen(1000);
        QTest::keyClick(form.zelTrackBar1, Qt::Key_PageUp); // page keys move 2 ms
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(form.zelTrackBar1, Qt::Key_Right);
        QCOMPARE(form.zelTrackBar1->value(), 1005);
        QCOMPARE(form.Core().Device()->Position(), qint64(1000)); // no seek
        QTest::keyClick(form.zelTrackBar1, Qt::Key_End);
        QCOMPARE(form.lblTime->text(), QStringLiteral("00:03"));
        QCOMPARE(form.lblLyrics->text(), QStringLiteral("chorus"));
        rig.Listen(10); // the next tick puts the bar back
        QCOMPARE(form.zelTrackBar1->value(), 1010);
        QCOMPARE(form.lblLyrics->text(), QStringLiteral("晨光 morning"));
    }

    // A click beside the thumb jumps there, as in every player; the release
    // plays on from it.
    void aClickOnTheSeekBarJumpsThere()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        form.show();
        form.ScanFolder(rig.album);
        form.actPlayExecute();
        rig.Listen(200);
        TzelTrackBar* bar = form.zelTrackBar1;
        const QPoint spot(bar->width() * 3 / 4, bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, spot);
        QVERIFY2(qAbs(bar->value() - 2250) < 400, qPrintable(QString::number(bar->value())));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, spot);
        QCOMPARE(form.Core().Device()->Position(), qint64(bar->value()));
        QCOMPARE(form.lblTime->text(), QStringLiteral("00:02"));
        QVERIFY(form.Core().IsTicking());
    }

    // As a minute-long track plays, the bar is drawn again only when its
    // thumb moves, and what the screen shows is the bar at every step.
    void theSeekBarIsDrawnWhenItsThumbMoves()
    {
        TzelTrackBar bar;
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

    void keysAndTheWheelDriveThePlayer()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.ScanFolder(rig.album);
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
        if (focus == form.zelTrackBar1) {
            form.setFocus();
            focus = &form;
        }
        QTest::keyClick(focus, Qt::Key_Space);
        QCOMPARE(form.Core().State(), PlayState::Playing);
        rig.Listen(2500);
        QTest::keyClick(focus, Qt::Key_Space);
        QCOMPARE(form.Core().State(), PlayState::Paused);
        QTest::keyClick(focus, Qt::Key_Left); // paused: seeks and stays paused
        QCOMPARE(form.Core().Position(), qint64(0));
        QCOMPARE(form.Core().State(), PlayState::Paused);
        QTest::keyClick(focus, Qt::Key_Space);
        QTest::keyClick(focus, Qt::Key_Right);
        QCOMPARE(form.Core().Position(), qint64(3000)); // no further than the end
        QTest::keyClick(focus, Qt::Key_P);
        QCOMPARE(form.Core().CurrentTitle(), QStringLiteral("01 Morning"));
        QTest::keyClick(focus, Qt::Key_N);
        QCOMPARE(form.Core().CurrentTitle(), QStringLiteral("02 Noon"));

        const int level = form.ssVolumeController1->Volume();
        QTest::keyClick(focus, Qt::Key_Up);
        QTest::keyClick(focus, Qt::Key_Plus);
        QCOMPARE(form.ssVolumeController1->Volume(), level + 2);
        QTest::keyClick(focus, Qt::Key_Down);
        QTest::keyClick(focus, Qt::Key_Minus);
        QCOMPARE(form.ssVolumeController1->Volume(), level);
        QWheelEvent wheel(QPointF(100, 40), form.mapToGlobal(QPointF(100, 40)), {}, {0, 240},
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&form, &wheel);
        QCOMPARE(form.ssVolumeController1->Volume(), level + 2);
        const int bar = form.zelTrackBar1->value();
        QWheelEvent overBar(QPointF(5, 5), form.zelTrackBar1->mapToGlobal(QPointF(5, 5)), {},
                            {0, 240}, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form.zelTrackBar1, &overBar);
        QVERIFY(!overBar.isAccepted()); // left to the window
        QCOMPARE(form.zelTrackBar1->value(), bar);

        // The focused seek bar keeps its own arrow keys: no seek.
        rig.Listen(1000);
        form.zelTrackBar1->setFocus();
        QTest::keyClick(form.zelTrackBar1, Qt::Key_Right);
        QCOMPARE(form.zelTrackBar1->value(), 1001);
        QCOMPARE(form.Core().Position(), qint64(1000));
    }

    // Word times colour the sung part word by word, smoothly within a word;
    // a line wider than the label scrolls during its time; the text itself
    // stays the plain words.
    void karaokeAndLongLines()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        const QString longLine = QStringLiteral("a line far too long for the lyric label of this "
                                                "small window, with more words after that");
        QFile lyrics(rig.Track("01 Morning.lrc"));
        QVERIFY(lyrics.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lyrics.write("[00:00.50]<00:00.50>one <00:01.00>two <00:01.50>three\n[00:02.00]" +
                     longLine.toUtf8() + "\n[00:02.90]end\n");
        lyrics.close();
        form.ScanFolder(rig.album);
        form.actPlayExecute();
        LyricLabel* label = form.lblLyrics;
        const QFontMetricsF metrics(label->font());
        const auto advance = [&](const char* text) {
            return metrics.horizontalAdvance(QString::fromUtf8(text));
        };
        rig.Listen(750); // half of "one "
        QCOMPARE(label->text(), QStringLiteral("one two three"));
        QVERIFY2(qAbs(label->SungPixels() - advance("one ") / 2) < 0.5,
                 qPrintable(QString::number(label->SungPixels())));
        rig.Listen(500); // half of "two "
        const qreal halfTwo = advance("one ") + (advance("one two ") - advance("one ")) / 2;
        QVERIFY2(qAbs(label->SungPixels() - halfTwo) < 0.5,
                 qPrintable(QString::number(label->SungPixels())));
        QCOMPARE(label->ScrollPixels(), 0.0);

        rig.Listen(900); // 2.15 s: the long line, still at its start
        QCOMPARE(label->text(), longLine);
        QCOMPARE(label->SungPixels(), -1.0);
        QCOMPARE(label->ScrollPixels(), 0.0);
        rig.Listen(450); // 2.6 s: 0.6 of its 0.9 s on screen
        const qreal overflow = metrics.horizontalAdvance(longLine) - label->contentsRect().width();
        QVERIFY(overflow > 0);
        QVERIFY2(qAbs(label->ScrollPixels() - overflow * (600 - 180) / 540.0) < 1,
                 qPrintable(QString::number(label->ScrollPixels())));
        rig.Listen(400); // the next line: at rest again
        QCOMPARE(label->text(), QStringLiteral("end"));
        QCOMPARE(label->ScrollPixels(), 0.0);

        // At rest a long text ends in an ellipsis, never mid-letter.
        form.actStopExecute();
        label->setText(longLine);
        QVERIFY(label->ShownText().endsWith(QChar(0x2026)));
        QVERIFY(QFontMetrics(label->font()).horizontalAdvance(label->ShownText()) <=
                label->contentsRect().width());
    }

    void theFolderPlaysThroughAndStops()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        form.ScanFolder(rig.album);
        form.actPlayExecute();
        rig.PlayToEnd();
        QCOMPARE(form.Core().CurrentTitle(), QStringLiteral("02 Noon"));
        QCOMPARE(form.lblFileCount->text(), QStringLiteral("2/3"));
        rig.Listen(1000); // Big5 lyrics
        QCOMPARE(form.lblLyrics->text(), QStringLiteral("微風吹過山崗"));
        rig.PlayToEnd();
        QCOMPARE(form.Core().CurrentTitle(), QStringLiteral("03 Night"));
        rig.Listen(250); // the offset shows "night one" at 0.2 s
        QCOMPARE(form.lblLyrics->text(), QStringLiteral("night one"));
        rig.PlayToEnd();
        QVERIFY(!form.Core().IsPlaying());
        QCOMPARE(form.Core().Device()->Mode(), MediaMode::NotReady);
        QVERIFY(!form.Core().IsTicking());
        QCOMPARE(form.Hint(), QString());
        QCOMPARE(form.lblTime->text(), QStringLiteral("00:00"));
        QCOMPARE(form.lblLyrics->text(), QStringLiteral("03 Night"));
        QCOMPARE(form.lblLength->text(), QStringLiteral(" / 00:01"));
        QVERIFY(Shows(form.Image1, form.ImageList3[kPictureStop]));
        QCOMPARE(form.lblFileCount->text(), QStringLiteral("3/3"));
        QVERIFY(rig.errors.isEmpty());
    }

    void repeatWaitsWithoutFreezingThenStartsAgain()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        form.ScanFolder(rig.album);
        form.sbtnIsRepeatClick();
        QVERIFY(form.Core().IsRepeatOn());
        QVERIFY(Shows(form.Image2, form.ImageList3[kPictureRepeat]));
        form.Core().Playlist().Locate(PlaylistField::Title, QStringLiteral("03 Night"));
        form.actPlayExecute();
        rig.PlayToEnd();
        QElapsedTimer waited;
        waited.start();
        QVERIFY(form.Core().IsRepeatWaitPending());
        QCOMPARE(form.lblFileCount->text(), QStringLiteral("1/3"));
        QCOMPARE(form.Core().CurrentTitle(), QStringLiteral("03 Night"));

        // The window answers meanwhile, and further idle passes start no second wait.
        int answered = 0;
        QTimer::singleShot(100, [&] { ++answered; });
        RunLoop(1000);
        QCOMPARE(answered, 1);
        QCOMPARE(form.Core().CurrentTitle(), QStringLiteral("03 Night"));
        QTRY_COMPARE_WITH_TIMEOUT(form.Core().CurrentTitle(), QStringLiteral("01 Morning"), 3000);
        QVERIFY2(waited.elapsed() >= 1900 && waited.elapsed() < 2600,
                 qPrintable(QString::number(waited.elapsed())));
        QVERIFY(form.Core().IsPlaying());
        QCOMPARE(form.Core().Device()->Position(), qint64(0));

        form.sbtnIsRepeatClick();
        QVERIFY(!form.Core().IsRepeatOn());
        QVERIFY(form.Image2->pixmap().isNull());
    }

    void nextAndPreviousAtTheEnds()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        form.ScanFolder(rig.album);
        form.actNextExecute(); // nothing played yet: the second row
        QCOMPARE(form.Core().CurrentTitle(), QStringLiteral("02 Noon"));
        form.actPriorExecute();
        QCOMPARE(form.Core().CurrentTitle(), QStringLiteral("01 Morning"));
        rig.Listen(800);
        form.actPriorExecute(); // on the first row: the track starts again
        QCOMPARE(form.Core().CurrentTitle(), QStringLiteral("01 Morning"));
        QCOMPARE(form.Core().Device()->Position(), qint64(0));
        form.actNextExecute();
        form.actNextExecute();
        QCOMPARE(form.Core().CurrentTitle(), QStringLiteral("03 Night"));
        rig.Listen(300);
        form.actNextExecute(); // on the last row
        QCOMPARE(form.Core().CurrentTitle(), QStringLiteral("03 Night"));
        QCOMPARE(form.Core().Device()->Position(), qint64(0));
    }

    void tracksWithTheSameTitleAreTwoTracks()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        QTemporaryDir dir;
        QFile::copy(TestData("one_second.mp3"), dir.filePath(QStringLiteral("Song.mp3")));
        QFile::copy(TestData("cbr.mp3"), dir.filePath(QStringLiteral("Song.MP3")));
        form.ScanFolder(dir.path());
        QCOMPARE(form.Core().FileCount(), 2);
        form.actPlayExecute();
        const QString first = form.Core().CurrentFile();
        form.actNextExecute();
        QVERIFY(form.Core().CurrentFile() != first);
        QCOMPARE(form.Core().Playlist().RecNo(), 2);
        form.actPriorExecute();
        QCOMPARE(form.Core().CurrentFile(), first);
    }

    void pauseResumeAndStopWhilePaused()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        form.ScanFolder(rig.album);
        form.actPlayExecute();
        form.actPauseExecute(); // the bar is still at 0: nothing
        QVERIFY(form.Core().IsPlaying());
        rig.Listen(500);
        form.actPauseExecute();
        QVERIFY(!form.Core().IsPlaying());
        QCOMPARE(form.Core().Device()->Mode(), MediaMode::Paused);
        QCOMPARE(form.Hint(), QStringLiteral("暫停：01 Morning　( 00:03 )"));
        QVERIFY(Shows(form.Image1, form.ImageList3[kPicturePause]));
        rig.Listen(500); // ticks go on and do nothing
        QCOMPARE(form.zelTrackBar1->value(), 500);
        RunLoop(30); // a paused track stays paused over idle passes
        QCOMPARE(form.Core().Device()->Mode(), MediaMode::Paused);

        form.actPauseExecute();
        QVERIFY(form.Core().IsPlaying());
        QCOMPARE(form.Hint(), QStringLiteral("正在播放：01 Morning　( 00:03 )"));
        QVERIFY(Shows(form.Image1, form.ImageList3[kPicturePlay]));
        rig.Listen(100);
        QCOMPARE(form.zelTrackBar1->value(), 600);

        form.actPauseExecute();
        form.actStopExecute(); // paused and reset: the device stays paused
        QCOMPARE(form.Hint(), QString());
        QCOMPARE(form.lblTime->text(), QStringLiteral("00:00"));
        QCOMPARE(form.zelTrackBar1->value(), 0);
        QCOMPARE(form.Core().LyricAt(1000), std::nullopt); // the lyrics are closed
        QCOMPARE(form.lblLyrics->text(), QStringLiteral("01 Morning"));
        QCOMPARE(form.Core().Device()->Mode(), MediaMode::Paused);
        QVERIFY(Shows(form.Image1, form.ImageList3[kPictureStop]));

        form.actPlayExecute(); // from the beginning
        QCOMPARE(form.Core().Device()->Position(), qint64(0));
        QVERIFY(form.Core().IsPlaying());
    }

    // A file the user plays gives the error box; one that auto-advance
    // reaches is skipped, and the reason shows in the lyric line and under
    // the hint for a few seconds.
    void aFileThatCannotBeOpened()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        rig.Spoil("02 Noon.mp3");
        form.ScanFolder(rig.album);
        form.actPlayExecute();
        rig.PlayToEnd();
        QVERIFY(rig.errors.isEmpty());
        QCOMPARE(form.Core().CurrentTitle(), QStringLiteral("03 Night"));
        QVERIFY2(form.lblLyrics->text().contains(QStringLiteral("不是 MP3 音訊")),
                 qPrintable(form.lblLyrics->text()));
        QVERIFY(form.Hint().startsWith(QStringLiteral("正在播放：03 Night　( 00:01 )\n")));
        QVERIFY(form.Hint().contains(QStringLiteral("02 Noon.mp3")));
        rig.Listen(250); // the notice keeps the line
        QVERIFY(form.lblLyrics->text().contains(QStringLiteral("不是 MP3 音訊")));
        QTRY_VERIFY_WITH_TIMEOUT(!form.IsNoticeShown(), 5000);
        QCOMPARE(form.lblLyrics->text(), QStringLiteral("night one"));
        QCOMPARE(form.Hint(), QStringLiteral("正在播放：03 Night　( 00:01 )"));

        form.actPriorExecute(); // stepped over again, back to the first
        QCOMPARE(form.Core().CurrentTitle(), QStringLiteral("01 Morning"));
        form.Core().Playlist().Locate(PlaylistField::Title, QStringLiteral("02 Noon"));
        form.actPlayExecute(); // asked for: the box, and the state of a stop
        QCOMPARE(rig.errors.size(), 1);
        QVERIFY2(rig.errors[0].contains(QStringLiteral("不是 MP3 音訊")),
                 qPrintable(rig.errors[0]));
        QVERIFY(!form.Core().IsPlaying());
        QVERIFY(Shows(form.Image1, form.ImageList3[kPictureStop]));
        QVERIFY(!form.Hint().contains(QStringLiteral("正在播放")));
        QCOMPARE(form.lblLength->text(), QString()); // not the length of the track before
        RunLoop(100);
        QCOMPARE(rig.errors.size(), 1);
    }

    void aVanishedOrEmptyFolder()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        form.ScanFolder(rig.album);
        QVERIFY(QDir(rig.album).removeRecursively());
        form.actPlayExecute(); // the file is gone: nothing happens
        QVERIFY(!form.Core().IsPlaying());
        QVERIFY(rig.errors.isEmpty());
        form.ScanFolder(rig.album);
        QCOMPARE(form.Core().FileCount(), 0);
        RunLoop(20);
        QCOMPARE(form.lblFileCount->text(), QStringLiteral("0/0"));
        QCOMPARE(form.lblLyrics->text(), QString());

        QTemporaryDir empty;
        form.ScanFolder(empty.path());
        QCOMPARE(form.Core().FileCount(), 0);
        form.ScanFolder(QString()); // no folder text: nothing changes
        QCOMPARE(form.Core().FileCount(), 0);
    }

    void closingWhilePlayingStopsFirst()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        form.ScanFolder(rig.album);
        form.show();
        form.actPlayExecute();
        rig.Listen(600);
        QVERIFY(form.close());
        QVERIFY(!form.Core().Device());
        QCOMPARE(form.Hint(), QString());
        QCOMPARE(form.lblLyrics->text(), QStringLiteral("01 Morning"));
        RunLoop(50); // ticks and idle passes after the close do nothing
        QVERIFY(rig.errors.isEmpty());
    }
};

QTEST_MAIN(TestPlayback)
#include "tst_playback.moc"
