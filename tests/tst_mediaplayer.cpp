#include "TestData.h"
#include "playback/MediaPlayer.h"
#include "playback/NullAudioOutput.h"

#include <QSignalSpy>
#include <QTest>

namespace
{
struct Rig {
    NullAudioOutput* output = new NullAudioOutput;
    MediaPlayer player{std::unique_ptr<AudioOutput>(output)};

    void OpenFile(const char* name)
    {
        player.SetFileName(TestData(name));
        player.Open();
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
        QCOMPARE(rig.player.Mode(), MediaMode::NotReady);
        QCOMPARE(rig.player.Position(), qint64(0));
        for (auto operation : {&MediaPlayer::Play, &MediaPlayer::Pause, &MediaPlayer::Stop}) {
            try {
                (rig.player.*operation)();
                QFAIL("no error raised");
            } catch (const EMCIDeviceError& error) {
                QCOMPARE(error.message(), QStringLiteral("No MCI device open"));
            }
        }
        QVERIFY_THROWS_EXCEPTION(EMCIDeviceError, rig.player.Length());
        rig.player.Close(); // never raises
        rig.player.SetFrom(500);
        QCOMPARE(rig.player.Mode(), MediaMode::NotReady);
    }

    void openPlayPauseStop()
    {
        Rig rig;
        rig.OpenFile("cbr.mp3");
        QCOMPARE(rig.player.Mode(), MediaMode::Stopped);
        QCOMPARE(rig.player.Length(), qint64(3000));
        QCOMPARE(rig.player.Position(), qint64(0));

        rig.player.Play();
        QCOMPARE(rig.player.Mode(), MediaMode::Playing);
        rig.output->Advance(1250);
        QCOMPARE(rig.player.Position(), qint64(1250));

        rig.player.Pause();
        QCOMPARE(rig.player.Mode(), MediaMode::Paused);
        rig.output->Advance(500); // the clock runs, the paused track does not
        QCOMPARE(rig.player.Position(), qint64(1250));

        rig.player.Pause();
        QCOMPARE(rig.player.Mode(), MediaMode::Playing);
        rig.output->Advance(250);
        QCOMPARE(rig.player.Position(), qint64(1500));

        rig.player.Stop();
        QCOMPARE(rig.player.Mode(), MediaMode::Stopped);
        QCOMPARE(rig.player.Position(), qint64(1500));
        rig.player.Pause(); // neither playing nor paused: nothing
        QCOMPARE(rig.player.Mode(), MediaMode::Stopped);

        rig.player.Play(); // from where it stopped
        rig.output->Advance(100);
        QCOMPARE(rig.player.Position(), qint64(1600));

        rig.player.Close();
        QCOMPARE(rig.player.Mode(), MediaMode::NotReady);
        QCOMPARE(rig.player.Position(), qint64(0));
    }

    void playFromIsOneShot()
    {
        Rig rig;
        rig.OpenFile("cbr.mp3");
        rig.player.Play();
        rig.output->Advance(300);
        rig.player.Pause();
        rig.player.SetFrom(2000);
        rig.player.Play();
        QCOMPARE(rig.player.Mode(), MediaMode::Playing);
        QCOMPARE(rig.player.Position(), qint64(2000));
        rig.output->Advance(100);
        QCOMPARE(rig.player.Position(), qint64(2100));
        rig.player.Stop();
        rig.player.Play(); // From was used up
        QCOMPARE(rig.player.Position(), qint64(2100));
    }

    void openRestartsAtZero()
    {
        Rig rig;
        rig.OpenFile("cbr.mp3");
        rig.player.Play();
        rig.output->Advance(700);
        rig.OpenFile("one_second.mp3");
        QCOMPARE(rig.player.Mode(), MediaMode::Stopped);
        QCOMPARE(rig.player.Position(), qint64(0));
        QCOMPARE(rig.player.Length(), qint64(1000));
        QVERIFY(!rig.output->IsRunning());
    }

    void endOfFileNotice()
    {
        Rig rig;
        QSignalSpy notices(&rig.player, &MediaPlayer::Notify);
        rig.OpenFile("one_second.mp3");
        rig.player.Play();
        rig.output->Advance(999);
        QCOMPARE(rig.player.Mode(), MediaMode::Playing);
        rig.output->Advance(50); // past the end: the position stops at the length
        QCOMPARE(rig.player.Position(), qint64(1000));
        QVERIFY(notices.wait(1000));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(rig.player.Mode(), MediaMode::Stopped);
        QCOMPARE(rig.player.Position(), qint64(1000));

        // Playing at the end ends again at once.
        rig.player.Play();
        rig.output->Advance(10);
        QVERIFY(notices.wait(1000));
        QCOMPARE(rig.player.Mode(), MediaMode::Stopped);
    }

    void lateNoticeOfAnEarlierRunIsIgnored()
    {
        Rig rig;
        QSignalSpy notices(&rig.player, &MediaPlayer::Notify);
        rig.OpenFile("one_second.mp3");
        rig.player.Play();
        rig.output->Advance(1100); // the end is queued, not yet delivered
        rig.player.SetFrom(0);
        rig.player.Play(); // a new run starts before the notice arrives
        QTest::qWait(20);
        QCOMPARE(notices.size(), 0);
        QCOMPARE(rig.player.Mode(), MediaMode::Playing);
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty name") << QString() << QStringLiteral("does not exist");
        QTest::newRow("missing") << TestData("gone.mp3") << QStringLiteral("does not exist");
        QTest::newRow("random bytes") << TestData("random.mp3") << QStringLiteral("not an MP3");
    }
    void openFailures()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        Rig rig;
        rig.OpenFile("cbr.mp3");
        rig.player.Play();
        rig.player.SetFileName(file);
        try {
            rig.player.Open();
            QFAIL("Open did not fail");
        } catch (const EMCIDeviceError& error) {
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        }
        // The file open before was closed.
        QCOMPARE(rig.player.Mode(), MediaMode::NotReady);
        QVERIFY(!rig.output->IsRunning());
    }

    void noAudioOutputDevice()
    {
        Rig rig;
        rig.output->SetUnavailableReason(QStringLiteral("No audio output device"));
        rig.player.SetFileName(TestData("cbr.mp3"));
        try {
            rig.player.Open();
            QFAIL("Open did not fail");
        } catch (const EMCIDeviceError& error) {
            QCOMPARE(error.message(), QStringLiteral("No audio output device"));
        }
        QCOMPARE(rig.player.Mode(), MediaMode::NotReady);
    }
};

QTEST_GUILESS_MAIN(TestMediaPlayer)
#include "tst_mediaplayer.moc"
