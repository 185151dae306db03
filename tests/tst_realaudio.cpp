#include "TestData.h"
#include "playback/MediaPlayer.h"
#include "playback/PulseAudioOutput.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

// Plays real files through the system's sound server (the private PulseAudio
// daemon that `make test` starts).
class TestRealAudio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        PulseAudioOutput output;
        const QString reason = output.UnavailableReason();
        QVERIFY2(reason.isEmpty(), qPrintable(reason));
    }

    void positionFollowsTheListenerThroughABusyWindow()
    {
        MediaPlayer player(std::make_unique<PulseAudioOutput>());
        QSignalSpy notices(&player, &MediaPlayer::Notify);
        player.SetFileName(TestData("cbr.mp3"));
        player.Open();
        player.Play();
        QTRY_VERIFY_WITH_TIMEOUT(player.Position() >= 100, 5000);

        // The window's thread is busy for half a second; the sound goes on.
        QElapsedTimer clock;
        const qint64 before = player.Position();
        clock.start();
        QThread::msleep(500);
        const qint64 advanced = player.Position() - before;
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(qAbs(advanced - elapsed) <= 30,
                 qPrintable(QStringLiteral("played %1 ms in %2 ms").arg(advanced).arg(elapsed)));

        QVERIFY(notices.wait(5000));
        QCOMPARE(player.Mode(), MediaMode::Stopped);
        QCOMPARE(player.Position(), qint64(3000));
    }

    // The position is what has been heard: from the play command on it
    // keeps step with the wall clock. A position that counted what was handed
    // to the server instead of what was heard would run ahead by the buffer.
    void positionKeepsStepWithTheWallClockFromPlay()
    {
        MediaPlayer player(std::make_unique<PulseAudioOutput>());
        player.SetFileName(TestData("cbr.mp3"));
        player.Open();
        QElapsedTimer clock;
        player.Play();
        clock.start();
        qint64 worst = 0;
        QString samples;
        while (clock.elapsed() < 2500) {
            QTest::qWait(97);
            const qint64 drift = player.Position() - clock.elapsed();
            samples += QString::number(drift) + QLatin1Char(' ');
            if (qAbs(drift) > qAbs(worst))
                worst = drift;
        }
        qInfo("position minus wall clock, ms: %s", qPrintable(samples));
        QVERIFY2(qAbs(worst) <= 40, qPrintable(samples));
    }

    void noSoundServerMeansNoAudioOutputDevice()
    {
        const QByteArray saved = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:/nonexistent/orvel-test-socket");
        MediaPlayer player(std::make_unique<PulseAudioOutput>());
        player.SetFileName(TestData("cbr.mp3"));
        try {
            player.Open();
            QFAIL("Open did not fail");
        } catch (const EMCIDeviceError& error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("No audio output device")),
                     qPrintable(error.message()));
        }
        QCOMPARE(player.Mode(), MediaMode::NotReady);
        // The server is back: the same output plays again.
        if (saved.isEmpty())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", saved);
        player.Open();
        QCOMPARE(player.Mode(), MediaMode::Stopped);
    }

    void pauseHoldsAndSeekJumps()
    {
        MediaPlayer player(std::make_unique<PulseAudioOutput>());
        player.SetFileName(TestData("cbr.mp3"));
        player.Open();
        player.Play();
        QTRY_VERIFY_WITH_TIMEOUT(player.Position() >= 200, 5000);
        player.Pause();
        const qint64 held = player.Position();
        QTest::qWait(300);
        QVERIFY(qAbs(player.Position() - held) <= 30);

        player.SetFrom(2000);
        player.Play();
        QCOMPARE(player.Mode(), MediaMode::Playing);
        QVERIFY(player.Position() >= 2000);
        QTRY_VERIFY_WITH_TIMEOUT(player.Position() >= 2100, 5000);
        player.Stop();
        QCOMPARE(player.Mode(), MediaMode::Stopped);
        player.Close();
    }
};

QTEST_GUILESS_MAIN(TestRealAudio)
#include "tst_realaudio.moc"
