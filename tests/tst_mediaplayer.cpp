/*
 * Runs MediaPlayer on a NullAudioOutput and moves the time on with advance(), so positions can be
 * compared to the exact millisecond. A track is opened in two steps, setFileName() and then
 * open(), and play, pause, stop and length raise MediaDeviceError while nothing is open. Reaching
 * the end is reported through the event loop: advance() queues the notice, and a test has to let
 * the loop run before it sees notify and the Stopped mode.
 */
#include "TestData.h"
#include "playback/MediaPlayer.h"
#include "playback/NullAudioOutput.h"

#include <QSignalSpy>
#include <QTest>

namespace
{
struct Rig {
    // Declared before player, whose initializer uses it. The player's unique_ptr owns the object,
    // so the rig must not delete it.
    NullAudioOutput* output = new NullAudioOutput;
    MediaPlayer player{std::unique_ptr<AudioOutput>(output)};

    // Does not close a file opened earlier, so calling it twice tests open() over a running track.
    // Errors from open() pass through to the caller.
    void openFile(const char* name)
    {
        player.setFileName(testData(name));
        player.open();
    }
};
} // namespace

class TestMediaPlayer : public QObject
{
    Q_OBJECT
private slots:
    void nothingOpen()
    {
        Rig rig;
        QCOMPARE(rig.player.mode(), MediaMode::NotReady);
        QCOMPARE(rig.player.position(), qint64(0));
        // Pointers to members let one loop put the three commands through the same check.
        for (auto operation : {&MediaPlayer::play, &MediaPlayer::pause, &MediaPlayer::stop}) {
            try {
                (rig.player.*operation)();
                QFAIL("no error raised");
            } catch (const MediaDeviceError& error) {
                QCOMPARE(error.message(), QStringLiteral("No MCI device open"));
            }
        }
        // The length is an error without a file, while the position above is simply 0.
        QVERIFY_THROWS_EXCEPTION(MediaDeviceError, rig.player.length());
        rig.player.close(); // never raises
        // Setting a start point needs no open file: it raises nothing and leaves the mode alone.
        rig.player.setFrom(500);
        QCOMPARE(rig.player.mode(), MediaMode::NotReady);
    }

    void openPlayPauseStop()
    {
        Rig rig;
        rig.openFile("cbr.mp3");
        QCOMPARE(rig.player.mode(), MediaMode::Stopped);
        QCOMPARE(rig.player.length(), qint64(3000));
        QCOMPARE(rig.player.position(), qint64(0));

        rig.player.play();
        QCOMPARE(rig.player.mode(), MediaMode::Playing);
        rig.output->advance(1250);
        QCOMPARE(rig.player.position(), qint64(1250));

        rig.player.pause();
        QCOMPARE(rig.player.mode(), MediaMode::Paused);
        rig.output->advance(500); // the clock runs, the paused track does not
        QCOMPARE(rig.player.position(), qint64(1250));

        // A second pause() resumes: the 250 ms that follow are added to 1250 and give 1500.
        rig.player.pause();
        QCOMPARE(rig.player.mode(), MediaMode::Playing);
        rig.output->advance(250);
        QCOMPARE(rig.player.position(), qint64(1500));

        rig.player.stop();
        QCOMPARE(rig.player.mode(), MediaMode::Stopped);
        // Stopping keeps the position instead of going back to 0, which lets the later play() go
        // on from 1500.
        QCOMPARE(rig.player.position(), qint64(1500));
        rig.player.pause(); // neither playing nor paused: nothing
        QCOMPARE(rig.player.mode(), MediaMode::Stopped);

        rig.player.play(); // from where it stopped
        rig.output->advance(100);
        QCOMPARE(rig.player.position(), qint64(1600));

        rig.player.close();
        QCOMPARE(rig.player.mode(), MediaMode::NotReady);
        QCOMPARE(rig.player.position(), qint64(0));
    }

    // A seek while paused starts no sound (nothing to silence again, no
    // blip); the sound starts there at resume.
    void aPausedSeekStaysSilentUntilResumed()
    {
        Rig rig;
        rig.openFile("cbr.mp3");
        rig.player.play();
        rig.output->advance(500);
        rig.player.pause();
        rig.player.seek(2000);
        QCOMPARE(rig.player.mode(), MediaMode::Paused);
        QVERIFY(!rig.output->isRunning());
        // Paused time does not count after a seek either, so the position stays at the target of
        // 2000.
        rig.output->advance(300);
        QCOMPARE(rig.player.position(), qint64(2000));
        rig.player.pause();
        QCOMPARE(rig.player.mode(), MediaMode::Playing);
        QVERIFY(rig.output->isRunning());
        rig.output->advance(250);
        QCOMPARE(rig.player.position(), qint64(2250));
    }

    void playFromIsOneShot()
    {
        Rig rig;
        rig.openFile("cbr.mp3");
        rig.player.play();
        rig.output->advance(300);
        rig.player.pause();
        // Has no effect until the next play(), which then starts at 2000 instead of resuming at
        // 300.
        rig.player.setFrom(2000);
        rig.player.play();
        QCOMPARE(rig.player.mode(), MediaMode::Playing);
        QCOMPARE(rig.player.position(), qint64(2000));
        rig.output->advance(100);
        QCOMPARE(rig.player.position(), qint64(2100));
        rig.player.stop();
        rig.player.play(); // From was used up
        // Had the start point been kept, this play() would have jumped back to 2000.
        QCOMPARE(rig.player.position(), qint64(2100));
    }

    void openRestartsAtZero()
    {
        Rig rig;
        rig.openFile("cbr.mp3");
        rig.player.play();
        rig.output->advance(700);
        // Opened over a playing track without stop() or close(); open() itself has to silence the
        // old one and reset the position from 700.
        rig.openFile("one_second.mp3");
        QCOMPARE(rig.player.mode(), MediaMode::Stopped);
        QCOMPARE(rig.player.position(), qint64(0));
        QCOMPARE(rig.player.length(), qint64(1000));
        QVERIFY(!rig.output->isRunning());
    }

    void endOfFileNotice()
    {
        Rig rig;
        // Set up before playback, so that no notice can be missed.
        QSignalSpy notices(&rig.player, &MediaPlayer::notify);
        rig.openFile("one_second.mp3");
        rig.player.play();
        // One millisecond short of the 1000 ms length, the track still counts as playing.
        rig.output->advance(999);
        QCOMPARE(rig.player.mode(), MediaMode::Playing);
        rig.output->advance(50); // past the end: the position stops at the length
        QCOMPARE(rig.player.position(), qint64(1000));
        // The notice is delivered while this wait runs the event loop, and the mode is checked
        // after it for that reason.
        QVERIFY(notices.wait(1000));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(rig.player.mode(), MediaMode::Stopped);
        QCOMPARE(rig.player.position(), qint64(1000));

        // Playing at the end ends again at once.
        rig.player.play();
        // The position was left at 1000, so this run has nothing to play and must give a second
        // notice.
        rig.output->advance(10);
        QVERIFY(notices.wait(1000));
        QCOMPARE(rig.player.mode(), MediaMode::Stopped);
    }

    void lateNoticeOfAnEarlierRunIsIgnored()
    {
        Rig rig;
        QSignalSpy notices(&rig.player, &MediaPlayer::notify);
        rig.openFile("one_second.mp3");
        rig.player.play();
        rig.output->advance(1100); // the end is queued, not yet delivered
        // Without a new start point the second run would begin at the end and finish at once, as
        // in endOfFileNotice.
        rig.player.setFrom(0);
        rig.player.play(); // a new run starts before the notice arrives
        // Lets the loop deliver the queued notice. If the player took it for the new run, the mode
        // would turn to Stopped.
        QTest::qWait(20);
        QCOMPARE(notices.size(), 0);
        QCOMPARE(rig.player.mode(), MediaMode::Playing);
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("file");
        // A fragment looked for within the message, so the rest of its wording is left open.
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty name") << QString() << QStringLiteral("does not exist");
        QTest::newRow("missing") << testData("gone.mp3") << QStringLiteral("does not exist");
        QTest::newRow("random bytes") << testData("random.mp3") << QStringLiteral("not an MP3");
    }
    void openFailures()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        Rig rig;
        rig.openFile("cbr.mp3");
        // A track is playing when the bad file is opened, so the test also shows that a failed
        // open() does not fall back to the old track.
        rig.player.play();
        rig.player.setFileName(file);
        try {
            rig.player.open();
            QFAIL("Open did not fail");
        } catch (const MediaDeviceError& error) {
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        }
        // The file open before was closed.
        QCOMPARE(rig.player.mode(), MediaMode::NotReady);
        QVERIFY(!rig.output->isRunning());
    }

    void noAudioOutputDevice()
    {
        Rig rig;
        // Set before open(), which is the call that has to report it, with the text unchanged.
        rig.output->setUnavailableReason(QStringLiteral("No audio output device"));
        rig.player.setFileName(testData("cbr.mp3"));
        try {
            rig.player.open();
            QFAIL("Open did not fail");
        } catch (const MediaDeviceError& error) {
            QCOMPARE(error.message(), QStringLiteral("No audio output device"));
        }
        QCOMPARE(rig.player.mode(), MediaMode::NotReady);
    }
};

QTEST_GUILESS_MAIN(TestMediaPlayer)
#include "tst_mediaplayer.moc"
