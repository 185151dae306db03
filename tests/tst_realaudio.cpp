// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeardSound.h"
#include "LyricsServer.h"
#include "PrivateServer.h"
#include "TestData.h"
#include "library/Library.h"
#include "lyrics/HttpGet.h"
#include "lyrics/LyricsPublisher.h"
#include "playback/MediaPlayer.h"
#include "playback/Player.h"
#include "playback/PulseAudioOutput.h"
#include "volume/PulseMixer.h"
#include "volume/VolumeControl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <unistd.h>

namespace
{
const QString kSink = QStringLiteral("module-null-sink sink_name=private channels=2");

// How often libpulse's threads (the player's sound thread) have woken.
qint64 soundThreadSwitches()
{
    qint64 total = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "threaded-ml")
            continue;
        QFile status(tasks.filePath(task + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.contains("ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
        }
    }
    return total;
}
} // namespace

// Plays real files through the system's sound server (the private PulseAudio
// daemon that `make test` starts).
class TestRealAudio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        setHttpModuleFolders({QStringLiteral(ORVEL_BUILD_DIR)});
        PulseAudioOutput output;
        const QString reason = output.unavailableReason();
        QVERIFY2(reason.isEmpty(), qPrintable(reason));
    }

    void positionFollowsTheListenerThroughABusyWindow()
    {
        MediaPlayer player(std::make_unique<PulseAudioOutput>());
        QSignalSpy notices(&player, &MediaPlayer::notify);
        player.setFileName(testData("cbr.mp3"));
        player.open();
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.position() >= 100, 5000);

        // The window's thread is busy for half a second; the sound goes on.
        QElapsedTimer clock;
        const qint64 before = player.position();
        clock.start();
        QThread::msleep(500);
        const qint64 advanced = player.position() - before;
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(qAbs(advanced - elapsed) <= 30,
                 qPrintable(QStringLiteral("played %1 ms in %2 ms").arg(advanced).arg(elapsed)));

        QVERIFY(notices.wait(5000));
        QCOMPARE(player.mode(), MediaMode::Stopped);
        QCOMPARE(player.position(), qint64(3000));
    }

    // A publish's proof of work on every core leaves the sound and the
    // player alone: what is heard keeps step with the wall clock, and the
    // player's tick and lyric line keep their pace.
    void publishingWhileASongPlays()
    {
        Player player(std::make_unique<PulseAudioOutput>());
        QTemporaryDir folder;
        QVERIFY(QFile::copy(testData("steps.mp3"), folder.filePath(QStringLiteral("Song.mp3"))));
        player.scanFolder(folder.path());
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.position() >= 300, 5000);
        LyricsServer server;
        // About 4 billion tries: it works for the whole test.
        server.setTarget("00000000ffffffffffffffffffffffffffffffffffffffffffffffffffffffff");
        LyricsPublisher publisher;
        publisher.setServer(server.address());
        publisher.publish({QStringLiteral("Song"), QStringLiteral("Band"), QString(), 12,
                           QStringLiteral("a"), QStringLiteral("[00:01.00]a")});
        QTRY_COMPARE_WITH_TIMEOUT(publisher.stage(), LyricsPublisher::Stage::Working, 5000);
        QSignalSpy ticks(&player, &Player::positionChanged);
        QElapsedTimer clock;
        const qint64 before = player.position();
        clock.start();
        QTest::qWait(3000);
        const qint64 advanced = player.position() - before;
        const qint64 elapsed = clock.elapsed();
        const quint64 tried = publisher.tried();
        publisher.cancel();
        QVERIFY2(tried > 1000000, qPrintable(QString::number(tried))); // every core was at it
        QVERIFY2(qAbs(advanced - elapsed) <= 30,
                 qPrintable(QStringLiteral("played %1 ms in %2 ms").arg(advanced).arg(elapsed)));
        // The 90 ms tick: 33 in 3 s, less a couple on a loaded machine.
        QVERIFY2(ticks.size() >= 30, qPrintable(QString::number(ticks.size())));
        QVERIFY(player.isPlaying());
    }

    // The position is what has been heard: from the play command on it
    // keeps step with the wall clock. A position that counted what was handed
    // to the server instead of what was heard would run ahead by the buffer.
    void positionKeepsStepWithTheWallClockFromPlay()
    {
        MediaPlayer player(std::make_unique<PulseAudioOutput>());
        player.setFileName(testData("cbr.mp3"));
        player.open();
        // Kinder than a user who plays the moment the player starts: the
        // stream joined the sink at open, and an idle null sink takes its
        // latency only after playing out what it laid out (up to 2 s). That
        // first play is the README's known limit; tst_soundtiming times the
        // rest with the stream alone on its sink.
        QTest::qWait(2500);
        QElapsedTimer clock;
        player.play();
        clock.start();
        qint64 worst = 0;
        QString samples;
        while (clock.elapsed() < 2500) {
            QTest::qWait(97);
            const qint64 drift = player.position() - clock.elapsed();
            samples += QString::number(drift) + QLatin1Char(' ');
            if (qAbs(drift) > qAbs(worst))
                worst = drift;
        }
        qInfo("position minus wall clock, ms: %s", qPrintable(samples));
        // Measured alone on its sink: the position stays up to the start's
        // latency (heard within 35 ms) behind the clock, and it does
        // not drift: within 2 ms on PulseAudio, 22 on PipeWire. Twice that
        // for a loaded machine.
        QVERIFY2(qAbs(worst) <= 45, qPrintable(samples));
    }

    // A file of another format takes a stream of its own, and the stream of
    // the format before leaves the sink only once the new one is on it. A
    // sink left without a stream goes back to its longest latency, and a
    // null sink (which cannot take back what it lays out) then held the new
    // format's first sound 1.6 s, the position standing meanwhile. Read from
    // the position alone: a recording of the monitor would hold the sink's
    // latency itself while no stream is there.
    void aFileOfAnotherFormatIsHeardAtOnce()
    {
        MediaPlayer player(std::make_unique<PulseAudioOutput>());
        player.setFileName(testData("cbr.mp3"));
        player.open();
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.position() >= 500, 5000);
        player.setFileName(testData("steps.opus"));
        player.open();
        QElapsedTimer clock;
        clock.start();
        player.play();
        QTest::qWait(500);
        const qint64 played = player.position();
        const qint64 elapsed = clock.elapsed();
        qInfo("%lld ms played %lld ms after play", played, elapsed);
        // Heard 8 to 65 ms after the command on the two servers, the bound
        // leaving a loaded machine room; the position never runs ahead.
        QVERIFY2(
            played >= elapsed - 100 && played <= elapsed,
            qPrintable(QStringLiteral("%1 ms played %2 ms after play").arg(played).arg(elapsed)));
    }

    // What a file holds goes to the server as it is: 24-bit samples as S32,
    // float ones and a mix of six channels as float. Each stream, alone on
    // the sink, is taken and plays to its end. (When it is first heard is
    // the null sink's: an idle one takes up to 2 s to pull a new stream; the
    // timing tests measure that apart.)
    void everySampleTypePlays_data()
    {
        QTest::addColumn<QStringList>("made"); // sox's arguments; empty: the fixture
        QTest::newRow("24-bit flac") << QStringList();
        QTest::newRow("float wav")
            << QString::fromLatin1("-n -r 44100 -c 2 -b 32 -e floating-point "
                                   "OUT.wav synth 1 sine 440 gain -6")
                   .split(u' ');
        QTest::newRow("5.1 flac, mixed down")
            << QString::fromLatin1("-n -r 44100 -c 6 -b 16 OUT.flac synth 1 sine 440 gain -6")
                   .split(u' ');
    }
    void everySampleTypePlays()
    {
        QFETCH(QStringList, made);
        QTemporaryDir dir;
        QString file = testData("24bit.flac");
        if (!made.isEmpty()) {
            for (QString& argument : made) {
                if (argument.startsWith(u"OUT"))
                    argument = file = dir.filePath(argument);
            }
            QProcess sox;
            sox.start(QStringLiteral("sox"), made);
            QVERIFY(sox.waitForFinished(30000) && sox.exitCode() == 0);
        }
        MediaPlayer player(std::make_unique<PulseAudioOutput>());
        QSignalSpy ended(&player, &MediaPlayer::notify);
        player.setFileName(file);
        player.open();
        QCOMPARE(player.length(), qint64(1000));
        player.play();
        QCOMPARE(player.mode(), MediaMode::Playing);           // the server took the format
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > 0, 4000); // heard
        QVERIFY(ended.wait(4000));
        QCOMPARE(player.position(), qint64(1000));
        QVERIFY(!player.isOutputLost());
    }

    void noSoundServerMeansNoAudioOutputDevice()
    {
        const QByteArray saved = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:/nonexistent/orvel-test-socket");
        MediaPlayer player(std::make_unique<PulseAudioOutput>());
        player.setFileName(testData("cbr.mp3"));
        try {
            player.open();
            QFAIL("Open did not fail");
        } catch (const MediaDeviceError& error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("No audio output device")),
                     qPrintable(error.message()));
        }
        QCOMPARE(player.mode(), MediaMode::NotReady);
        // The server is back: the same output plays again.
        if (saved.isEmpty())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", saved);
        player.open();
        QCOMPARE(player.mode(), MediaMode::Stopped);
    }

    void pauseHoldsAndSeekJumps()
    {
        MediaPlayer player(std::make_unique<PulseAudioOutput>());
        player.setFileName(testData("cbr.mp3"));
        player.open();
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.position() >= 200, 5000);
        player.pause();
        const qint64 held = player.position();
        QTest::qWait(300);
        QVERIFY(qAbs(player.position() - held) <= 30);

        player.setFrom(2000);
        player.play();
        QCOMPARE(player.mode(), MediaMode::Playing);
        QVERIFY(player.position() >= 2000);
        QTRY_VERIFY_WITH_TIMEOUT(player.position() >= 2100, 5000);
        player.stop();
        QCOMPARE(player.mode(), MediaMode::Stopped);
        player.close();
    }

    // A sound server that stops answering (SIGSTOP) holds no call of the
    // window's thread for long: each is told "does not answer" instead.
    void aServerThatDoesNotAnswerHoldsNothing()
    {
        PrivateServer server(kSink);
        QVERIFY(server.start());
        qputenv("PULSE_SERVER", server.address().toUtf8());
        MediaPlayer player(std::make_unique<PulseAudioOutput>());
        VolumeControl volume(std::make_unique<PulseMixer>());
        player.setFileName(testData("cbr.mp3"));
        player.open();
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.position() >= 200, 5000);
        server.freeze();
        QElapsedTimer clock;
        QStringList took;
        const auto timed = [&](const char* what, auto&& call) {
            clock.restart();
            call();
            took << QString::fromUtf8(what) + QLatin1Char('=') + QString::number(clock.elapsed());
            return clock.elapsed();
        };
        qint64 longest = 0;
        longest = qMax(longest, timed("pause", [&] { player.pause(); }));
        longest = qMax(longest, timed("resume", [&] { player.pause(); }));
        longest = qMax(longest, timed("seek", [&] { player.seek(1000); }));
        QString error;
        longest = qMax(longest, timed("open", [&] {
                           try {
                               player.open();
                           } catch (const AudioOutputError& failure) {
                               error = failure.message();
                           }
                       }));
        longest = qMax(longest, timed("volume", [&] { volume.setVolume(40); }));
        longest = qMax(longest, timed("volume again", [&] { volume.setVolume(41); }));
        // Every later try is told the same truth, not that there is no device,
        // also once the stopped server's queue of waiting connections is full
        // (here after about five).
        QStringList later;
        for (int i = 0; i < 10; ++i) {
            longest = qMax(longest, timed("open again", [&] {
                               try {
                                   player.open();
                                   later << QString();
                               } catch (const AudioOutputError& failure) {
                                   later << failure.message();
                               }
                           }));
        }
        qInfo("with the server stopped, ms: %s", qPrintable(took.join(u' ')));
        // 250 ms is the promise; a loaded machine (or a sanitizer) gets 150 more.
        QVERIFY2(longest < 400, qPrintable(took.join(u' ')));
        QCOMPARE(error, QStringLiteral("The sound server does not answer"));
        QCOMPARE(later, QStringList(10, QStringLiteral("The sound server does not answer")));

        server.resume(); // answering again: everything works as before
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                try {
                    player.open();
                    return true;
                } catch (const MediaDeviceError&) {
                    return false;
                }
            }(),
            5000);
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.position() >= 100, 5000);
    }

    // A sink that does not play (suspended here; for a user, a device gone
    // or taken by another program) is asked where it is for a few seconds,
    // not 200 times a second for as long as it stays so; resumed, it plays.
    void aSinkThatDoesNotPlayIsNotAskedForever()
    {
        PrivateServer server(kSink);
        QVERIFY(server.start());
        qputenv("PULSE_SERVER", server.address().toUtf8());
        server.pactl(
            {QStringLiteral("suspend-sink"), QStringLiteral("private"), QStringLiteral("1")});
        MediaPlayer player(std::make_unique<PulseAudioOutput>());
        player.setFileName(testData("cbr.mp3"));
        player.open();
        player.play();
        QTest::qWait(5500);
        if (player.position() > 0)
            QSKIP("this server plays on a suspended sink; nothing to measure");
        const qint64 before = soundThreadSwitches();
        QTest::qWait(1000);
        const qint64 woke = soundThreadSwitches() - before;
        // Asked every 5 ms it woke about 400 times; libpulse's own readings
        // wake it a few times a second.
        QVERIFY2(woke < 40, qPrintable(QString::number(woke)));
        server.pactl(
            {QStringLiteral("suspend-sink"), QStringLiteral("private"), QStringLiteral("0")});
        QTRY_VERIFY_WITH_TIMEOUT(player.position() >= 300, 5000);
    }

    // The server is killed in the middle of a track. Restarted, as desktops
    // restart it, the player goes on from where it was; gone for longer than
    // the player waits, the track pauses there with one notice, play while
    // it is still away says so without a box, and play once it is back goes
    // on from there.
    void aServerKilledMidTrack_data()
    {
        QTest::addColumn<bool>("restarted");
        QTest::newRow("and restarted") << true;
        QTest::newRow("for longer") << false;
    }
    void aServerKilledMidTrack()
    {
        QFETCH(bool, restarted);
        PrivateServer server(kSink);
        QVERIFY(server.start());
        qputenv("PULSE_SERVER", server.address().toUtf8());
        QTemporaryDir folder;
        QVERIFY(QFile::copy(testData("cbr.mp3"), folder.filePath(QStringLiteral("Song.mp3"))));
        Player player(std::make_unique<PulseAudioOutput>());
        QSignalSpy notices(&player, &Player::notice);
        player.scanFolder(folder.path());
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.position() >= 800, 5000);
        server.kill();
        QTRY_VERIFY_WITH_TIMEOUT(player.device()->isOutputLost(), 1000); // noticed within a second
        const qint64 kept = player.position();
        QVERIFY2(kept >= 700, qPrintable(QString::number(kept)));
        QCOMPARE(player.state(), PlayState::Playing);
        if (!restarted) {
            QSignalSpy errors(&player, &Player::errorRaised);
            QTRY_COMPARE_WITH_TIMEOUT(player.state(), PlayState::Paused, 10000);
            QCOMPARE(notices.size(), 1);
            QTest::qWait(1200);
            QCOMPARE(notices.size(), 1);
            QCOMPARE(player.position(), kept);
            QCOMPARE(player.currentFile(), folder.filePath(QStringLiteral("Song.mp3")));
            player.play(); // the user presses play: the server is still away
            QCOMPARE(player.state(), PlayState::Paused);
            QCOMPARE(notices.size(), 2);
            QVERIFY(!notices.last().at(0).toString().isEmpty());
            QCOMPARE(player.position(), kept);
            QVERIFY(server.start());
            player.play();
            QCOMPARE(player.state(), PlayState::Playing);
            QTRY_VERIFY_WITH_TIMEOUT(player.position() >= kept + 300, 5000);
            QVERIFY(player.position() < kept + 2500); // from where it was, not from the start
            QCOMPARE(notices.size(), 2);
            QCOMPARE(errors.size(), 0); // no box waits for an answer
            return;
        }
        QVERIFY(server.start());
        QTRY_VERIFY_WITH_TIMEOUT(!player.device()->isOutputLost(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(player.position() >= kept + 300, 5000);
        QVERIFY(player.position() < kept + 2500); // from where it was, not from the start
        QCOMPARE(notices.size(), 0);
    }

    // ReplayGain changes the samples, never the system volume: a track 6 dB
    // too loud plays at half its level in track mode, and its album's +12 dB
    // is held at the peak its tags state (half of full scale; the tone is at
    // a quarter) in album mode, as heard on the sink's monitor.
    void replayGainSetsTheLevelHeard()
    {
        PrivateServer server(kSink);
        QVERIFY(server.start());
        qputenv("PULSE_SERVER", server.address().toUtf8());
        QTemporaryDir folder;
        QVERIFY(QFile::copy(testData("gain.flac"), folder.filePath(QStringLiteral("Loud.flac"))));
        Player player(std::make_unique<PulseAudioOutput>());
        player.scanFolder(folder.path());
        QElapsedTimer clock;
        clock.start();
        HeardSound heard;
        QVERIFY(heard.start(clock));
        for (ReplayGainMode mode :
             {ReplayGainMode::Off, ReplayGainMode::Track, ReplayGainMode::Album}) {
            player.setReplayGain(mode);
            player.play();
            // The window's idle pass moves on at the end of the track.
            QTRY_VERIFY_WITH_TIMEOUT(player.state() == PlayState::Stopped, 5000);
            QTest::qWait(400); // silence between the plays
        }
        QTest::qWait(200); // what the sink and the recording still hold
        heard.stop();
        const QList<double> levels = heard.levelsOfEachSound();
        QCOMPARE(levels.size(), 3);
        const double track = levels[1] / levels[0];
        const double album = levels[2] / levels[0];
        qInfo("levels heard (RMS): off %.0f, track %.0f (x%.3f), album %.0f (x%.3f)", levels[0],
              levels[1], track, levels[2], album);
        QVERIFY2(levels[0] > 3000, qPrintable(QString::number(levels[0])));
        QVERIFY2(track > 0.48 && track < 0.52, qPrintable(QString::number(track)));
        QVERIFY2(album > 1.94 && album < 2.06, qPrintable(QString::number(album)));
    }

    // One held tone cut into two tracks plays as the one tone: on the sink's
    // monitor no silence where they meet and no step between two samples
    // beyond the tone's own, and the second track is the one shown.
    void twoTracksCutFromOneTonePlayAsOne_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("FLAC") << QStringLiteral("nogap");
        QTest::newRow("MP3 from lame --nogap") << QStringLiteral("nogap-mp3");
    }
    void twoTracksCutFromOneTonePlayAsOne()
    {
        QFETCH(QString, folder);
        PrivateServer server(kSink);
        QVERIFY(server.start());
        qputenv("PULSE_SERVER", server.address().toUtf8());
        Player player(std::make_unique<PulseAudioOutput>());
        QSignalSpy tracks(&player, &Player::trackChanged);
        player.scanFolder(testData(qPrintable(folder)));
        QElapsedTimer clock;
        clock.start();
        HeardSound heard;
        QVERIFY(heard.start(clock));
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.state() == PlayState::Stopped, 8000);
        QTest::qWait(200); // what the sink and the recording still hold
        heard.stop();
        QCOMPARE(tracks.size(), 2);
        QCOMPARE(tracks[1].at(0).toString(), QStringLiteral("2 held"));

        const std::vector<qint16> samples = heard.samples();
        const auto loud = [](qint16 sample) { return qAbs(int(sample)) > 200; };
        const auto first = std::find_if(samples.begin(), samples.end(), loud);
        const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
        QVERIFY(last - first > HeardSound::kRate * 2); // 2.5 s of tone
        // The tone's own largest step, over its first half second.
        constexpr qsizetype kEdge = HeardSound::kRate / 100; // starting and stopping
        int ownStep = 0;
        for (auto at = first + kEdge; at < first + HeardSound::kRate / 2; ++at)
            ownStep = qMax(ownStep, qAbs(int(*at) - int(*(at - 1))));
        int worstStep = 0;
        int quietRun = 0;
        int longestQuiet = 0;
        for (auto at = first + kEdge; at < last - kEdge; ++at) {
            worstStep = qMax(worstStep, qAbs(int(*at) - int(*(at - 1))));
            quietRun = loud(*at) ? 0 : quietRun + 1;
            longestQuiet = qMax(longestQuiet, quietRun);
        }
        qInfo("tone's own step %d, largest step %d, longest quiet run %d samples", ownStep,
              worstStep, longestQuiet);
        // A zero crossing of the tone reads quiet for a sample or two.
        QVERIFY2(longestQuiet <= 3, qPrintable(QString::number(longestQuiet)));
        QVERIFY2(worstStep <= ownStep + ownStep / 20,
                 qPrintable(QStringLiteral("%1 against %2").arg(worstStep).arg(ownStep)));
    }

    // An album in shuffle: each track follows the one before it in the
    // shuffled order within the same stream, with no silence where they
    // meet (one held tone cut in four: a joint of two of its pieces is a
    // step of phase, never a pause).
    void aShuffledAlbumPlaysWithoutAGap()
    {
        QTemporaryDir folder;
        for (const char* name : {"1 first", "2 second", "3 third", "4 fourth"}) {
            QProcess sox;
            sox.start(QStringLiteral("sox"),
                      {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                       QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                       QStringLiteral("16"),
                       folder.filePath(QString::fromUtf8(name) + QStringLiteral(".flac")),
                       QStringLiteral("synth"), QStringLiteral("0.7"), QStringLiteral("sine"),
                       QStringLiteral("440"), QStringLiteral("vol"), QStringLiteral("0.5")});
            QVERIFY(sox.waitForFinished(20000));
            QCOMPARE(sox.exitCode(), 0);
        }
        PrivateServer server(kSink);
        QVERIFY(server.start());
        qputenv("PULSE_SERVER", server.address().toUtf8());
        Player player(std::make_unique<PulseAudioOutput>());
        QSignalSpy tracks(&player, &Player::trackChanged);
        QSignalSpy joints(&player, &Player::seeked); // a track that follows without a gap
        player.scanFolder(folder.path());
        player.select(1);
        player.setShuffle(ShuffleMode::Tracks);
        QStringList order;
        for (int place = 0; place < player.queue().size(); ++place)
            order << player.queue().trackAt(place).title;
        QCOMPARE(order.first(), QStringLiteral("2 second"));
        QElapsedTimer clock;
        clock.start();
        HeardSound heard;
        QVERIFY(heard.start(clock));
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.state() == PlayState::Stopped, 10000);
        QTest::qWait(200); // what the sink and the recording still hold
        heard.stop();
        QStringList played;
        for (const QList<QVariant>& track : std::as_const(tracks))
            played << track.at(0).toString();
        QCOMPARE(played, order);
        QCOMPARE(joints.size(), 3); // each joined the one before, none started anew

        const std::vector<qint16> samples = heard.samples();
        const auto loud = [](qint16 sample) { return qAbs(int(sample)) > 200; };
        const auto first = std::find_if(samples.begin(), samples.end(), loud);
        const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
        QVERIFY(last - first > HeardSound::kRate * 5 / 2); // 2.8 s of tone
        int quietRun = 0;
        int longestQuiet = 0;
        for (auto at = first; at < last; ++at) {
            quietRun = loud(*at) ? 0 : quietRun + 1;
            longestQuiet = qMax(longestQuiet, quietRun);
        }
        qInfo("longest quiet run %d samples over %d joints", longestQuiet, int(joints.size()));
        // A zero crossing of the tone (or of a joint) reads quiet for a sample or two.
        QVERIFY2(longestQuiet <= 3, qPrintable(QString::number(longestQuiet)));
    }

    // The music goes on without a break while the library's first scan runs
    // beside it, on its own thread at idle priority, as in the player.
    void theMusicPlaysOnWhileTheLibraryScans()
    {
        QTemporaryDir folder;
        const QString tone = folder.filePath(QStringLiteral("tone.flac"));
        QProcess sox;
        sox.start(QStringLiteral("sox"),
                  {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                   QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                   QStringLiteral("16"), tone, QStringLiteral("synth"), QStringLiteral("6"),
                   QStringLiteral("sine"), QStringLiteral("440"), QStringLiteral("vol"),
                   QStringLiteral("0.5")});
        QVERIFY(sox.waitForFinished(20000));
        QCOMPARE(sox.exitCode(), 0);
        // 12,000 tracks to read (links to one small MP3), in 600 folders.
        const QString music = folder.filePath(QStringLiteral("Music"));
        for (int album = 0; album < 600; ++album) {
            const QString albumFolder = music + QStringLiteral("/Album %1").arg(album);
            QVERIFY(QDir().mkpath(albumFolder));
            for (int track = 0; track < 20; ++track)
                QVERIFY(::link(QFile::encodeName(testData("one_second.mp3")).constData(),
                               QFile::encodeName(albumFolder + QStringLiteral("/%1.mp3").arg(track))
                                   .constData()) == 0);
        }
        PrivateServer server(kSink);
        QVERIFY(server.start());
        qputenv("PULSE_SERVER", server.address().toUtf8());
        Player player(std::make_unique<PulseAudioOutput>());
        QVERIFY(player.openFile(tone));
        QElapsedTimer clock;
        clock.start();
        HeardSound heard;
        QVERIFY(heard.start(clock));
        QTRY_VERIFY(player.isPlaying());
        QTest::qWait(500);
        Library library;
        const qint64 scanStart = clock.elapsed();
        qint64 scanningWhilePlaying = 0; // the last word of the scan's progress as the tone played
        connect(&library, &Library::progressed, this, [&] {
            if (player.isPlaying())
                scanningWhilePlaying = clock.elapsed() - scanStart;
        });
        library.start(folder.filePath(QStringLiteral("library.sqlite")), {music});
        QTRY_VERIFY_WITH_TIMEOUT(player.state() == PlayState::Stopped, 15000);
        QTest::qWait(200); // what the sink and the recording still hold
        heard.stop();
        // The scan ran beside the tone for a good second at least.
        qInfo("the scan went on for %lld ms as the tone played", scanningWhilePlaying);
        QVERIFY2(scanningWhilePlaying >= 1000, qPrintable(QString::number(scanningWhilePlaying)));

        const std::vector<qint16> samples = heard.samples();
        const auto loud = [](qint16 sample) { return qAbs(int(sample)) > 200; };
        const auto first = std::find_if(samples.begin(), samples.end(), loud);
        const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
        QVERIFY(last - first > HeardSound::kRate * 5); // most of the 6 s heard
        int quietRun = 0;
        int longestQuiet = 0;
        for (auto at = first; at < last; ++at) {
            quietRun = loud(*at) ? 0 : quietRun + 1;
            longestQuiet = qMax(longestQuiet, quietRun);
        }
        qInfo("longest quiet run %d samples while the library scanned", longestQuiet);
        // A zero crossing of the tone reads quiet for a sample or two.
        QVERIFY2(longestQuiet <= 3, qPrintable(QString::number(longestQuiet)));
    }

    void cleanup() { qunsetenv("PULSE_SERVER"); }
};

QTEST_GUILESS_MAIN(TestRealAudio)
#include "tst_realaudio.moc"
