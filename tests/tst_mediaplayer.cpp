// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestData.h"
#include "decoders/AudioFile.h"
#include "playback/MediaPlayer.h"
#include "playback/NullAudioOutput.h"

#include <QSignalSpy>
#include <QTest>

namespace
{
// Checks MediaPlayer's modes, positions, errors and end notice against a NullAudioOutput whose
// clock the tests move with advance(), so that positions can be compared to the millisecond. A
// test opens a file through Rig, plays, advances the output and reads the player back. The end of
// a track is told by the notify signal, which arrives through the event loop, so tests that expect
// it have to wait for it. The gain test also taps the bytes that reach the output and compares
// them with a second decoding of the same file.
struct Rig {
    NullAudioOutput* output = new NullAudioOutput;
    // The player owns the output from here on; the raw pointer above is only for driving it. The
    // order of the two members matters, since output must be set before it is handed over.
    MediaPlayer player{std::unique_ptr<AudioOutput>(output)};

    // A failing open() throws MediaDeviceError through this helper. Calling it again on the same
    // Rig replaces the file that is open.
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
        // The three share one signature, which the braced list needs to deduce a single pointer
        // type; length() returns a value and is checked separately below.
        for (auto operation : {&MediaPlayer::play, &MediaPlayer::pause, &MediaPlayer::stop}) {
            try {
                (rig.player.*operation)();
                // QFAIL returns from the test and throws nothing, so the catch below cannot
                // swallow it.
                QFAIL("no error raised");
            } catch (const MediaDeviceError& error) {
                QCOMPARE(error.message(), QStringLiteral("No MCI device open"));
            }
        }
        QVERIFY_THROWS_EXCEPTION(MediaDeviceError, rig.player.length());
        rig.player.close(); // never raises
        // A start position given with nothing open is accepted without an error and opens nothing.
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

        // pause() is a toggle: the second call resumes from 1250, and 250 ms more make 1500.
        rig.player.pause();
        QCOMPARE(rig.player.mode(), MediaMode::Playing);
        rig.output->advance(250);
        QCOMPARE(rig.player.position(), qint64(1500));

        // stop() keeps the position, which is why the next play() goes on from 1500 and reaches
        // 1600 after 100 ms. Only close() brings it back to 0 here.
        rig.player.stop();
        QCOMPARE(rig.player.mode(), MediaMode::Stopped);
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
        // The output is not running, so these 300 ms must not be added to the 2000 just sought.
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
        // Takes the place of the paused position: play() starts at 2000 and not at 300.
        rig.player.setFrom(2000);
        rig.player.play();
        QCOMPARE(rig.player.mode(), MediaMode::Playing);
        QCOMPARE(rig.player.position(), qint64(2000));
        rig.output->advance(100);
        QCOMPARE(rig.player.position(), qint64(2100));
        rig.player.stop();
        // If the start position were kept, this would jump back to 2000 instead of going on at
        // 2100.
        rig.player.play(); // From was used up
        QCOMPARE(rig.player.position(), qint64(2100));
    }

    void openRestartsAtZero()
    {
        Rig rig;
        rig.openFile("cbr.mp3");
        rig.player.play();
        rig.output->advance(700);
        // Opened over a file that is still playing: neither the mode, the 700 ms nor the old
        // length may carry over.
        rig.openFile("one_second.mp3");
        QCOMPARE(rig.player.mode(), MediaMode::Stopped);
        QCOMPARE(rig.player.position(), qint64(0));
        QCOMPARE(rig.player.length(), qint64(1000));
        QVERIFY(!rig.output->isRunning());
    }

    void endOfFileNotice()
    {
        Rig rig;
        QSignalSpy notices(&rig.player, &MediaPlayer::notify);
        rig.openFile("one_second.mp3");
        rig.player.play();
        // One millisecond short of the end, so the track must still be playing.
        rig.output->advance(999);
        QCOMPARE(rig.player.mode(), MediaMode::Playing);
        rig.output->advance(50); // past the end: the position stops at the length
        QCOMPARE(rig.player.position(), qint64(1000));
        // wait() runs the event loop, without which the notice would not be delivered; the change
        // to Stopped is checked after it.
        QVERIFY(notices.wait(1000));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(rig.player.mode(), MediaMode::Stopped);
        QCOMPARE(rig.player.position(), qint64(1000));

        // Playing at the end ends again at once.
        rig.player.play();
        rig.output->advance(10);
        // wait() counts only signals that arrive during the call, so the notice from the first run
        // cannot satisfy it.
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
        // Without a start position play() would begin at the end and finish again at once, which
        // would give a notice of its own.
        rig.player.setFrom(0);
        rig.player.play(); // a new run starts before the notice arrives
        // Lets the event loop deliver the queued notice. The output is not advanced in the new
        // run, so a notice counted here could only come from the earlier one.
        QTest::qWait(20);
        QCOMPARE(notices.size(), 0);
        QCOMPARE(rig.player.mode(), MediaMode::Playing);
    }

    // ReplayGain works on every sample type, and what the file holds
    // reaches the output at its own width: a 24-bit file's samples as S32,
    // halved with rounding (a float one, times the factor).
    void theGainKeepsTheSampleType_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<SampleType>("sample");
        QTest::newRow("24-bit flac") << testData("24bit.flac") << SampleType::S32;
        QTest::newRow("16-bit flac") << testData("gain.flac") << SampleType::S16;
    }
    void theGainKeepsTheSampleType()
    {
        QFETCH(QString, file);
        QFETCH(SampleType, sample);
        Rig rig;
        QByteArray heard;
        PcmFormat heardFormat;
        // Set before play() so that the first block is caught too; the comparison below needs both
        // streams to start at the same frame.
        rig.output->setRawTap([&](const char* bytes, qint64 frames, const PcmFormat& format) {
            heard.append(bytes, frames * format.bytesPerFrame());
            heardFormat = format;
        });
        rig.player.setFileName(file);
        rig.player.open();
        rig.player.setGain(0.5);
        rig.player.play();
        rig.output->advance(200);
        QCOMPARE(heardFormat.sample, sample);
        QString error;
        // A second decoder reads the same file from its start and gives the samples as they are
        // without gain.
        const auto decoder = openAudioFile(file, &error);
        QVERIFY(decoder);
        QByteArray made(heard.size(), Qt::Uninitialized);
        // readFrames() counts frames, hence the factor. A short read would leave part of the
        // uninitialized buffer unfilled and make the comparison meaningless.
        QCOMPARE(decoder->readFrames(made.data(), heard.size() / heardFormat.bytesPerFrame()) *
                     heardFormat.bytesPerFrame(),
                 qint64(heard.size()));
        // The factor 0.5 as 32768 of 65536, with half a unit added before the shift so that halves
        // round upwards: 3 gives 131072 >> 16 = 2, and -3 gives -65536 >> 16 = -1. It is computed
        // in 64 bits because a 32-bit sample times 32768 does not fit in 32.
        const auto halved = [](qint64 value) { return (value * 32768 + 32768) >> 16; };
        int loud = 0;
        for (qsizetype i = 0; i < heard.size(); i += heardFormat.bytesPerSample()) {
            qint64 in = 0;
            qint64 out = 0;
            if (sample == SampleType::S32) {
                in = *reinterpret_cast<const qint32*>(made.constData() + i);
                out = *reinterpret_cast<const qint32*>(heard.constData() + i);
            } else {
                in = *reinterpret_cast<const qint16*>(made.constData() + i);
                out = *reinterpret_cast<const qint16*>(heard.constData() + i);
            }
            QCOMPARE(out, halved(in));
            // Adds 1 for each input sample beyond 1000 in either direction. Silence halves to
            // silence, so without this count an empty signal would pass.
            loud += qAbs(in) > 1000;
        }
        QVERIFY(loud > 1000); // a tone, not silence
    }

    void openFailures_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        // The reasons are matched as parts of the message, so a row gives only the words that tell
        // one failure from another.
        QTest::newRow("empty name") << QString() << QStringLiteral("Missing: ");
        QTest::newRow("missing") << testData("gone.mp3") << QStringLiteral("Missing: ");
        QTest::newRow("missing, named as Opus")
            << testData("gone.opus") << QStringLiteral("Missing: "); // not "not an Opus stream"
        QTest::newRow("random bytes") << testData("random.mp3") << QStringLiteral("Not an MP3");
    }
    void openFailures()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        Rig rig;
        // A good file is opened and played first, so that the checks at the end show what a failed
        // open() does to a track already running.
        rig.openFile("cbr.mp3");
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
        // Other tests open this same file, so the failure can only come from the output, and its
        // reason must reach the caller word for word.
        rig.output->setUnavailableReason(QStringLiteral("No audio output device"));
        rig.player.setFileName(testData("cbr.mp3"));
        try {
            rig.player.open();
            QFAIL("Open did not fail");
        } catch (const MediaDeviceError& error) {
            QCOMPARE(error.message(), QStringLiteral("No audio output device"));
        }
        // A file that can be read but not heard must not stay half open.
        QCOMPARE(rig.player.mode(), MediaMode::NotReady);
    }
};

// Makes a QCoreApplication: the notices need an event loop, but nothing here needs a display.
QTEST_GUILESS_MAIN(TestMediaPlayer)
#include "tst_mediaplayer.moc"
