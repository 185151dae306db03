// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeardSound.h"
#include "PrivateServer.h"
#include "TestData.h"
#include "playback/MediaPlayer.h"
#include "playback/PulseAudioOutput.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace
{
// The player's stream alone on a sink of its own: nothing else plays or
// records at a short latency there, as on a user's machine.
const QString kSink = QStringLiteral("module-null-sink sink_name=alone rate=44100 channels=2");

struct Reading {
    qint64 atMs;
    qint64 positionMs;
};
} // namespace

// When what the player does is heard, and whether the place it reports is
// the place heard, with its stream alone on the sink: play, seek, pause,
// resume, the end of a file and a file of another format, on PulseAudio's
// null sink (which cannot take back what it already holds) and on PipeWire.
class TestSoundTiming : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(server_.start());
        qputenv("PULSE_SERVER", server_.address().toUtf8());
    }

    void commandsAreHeardAtOnceAndThePositionIsWhatIsHeard()
    {
        MediaPlayer player(std::make_unique<PulseAudioOutput>());
        player.setFileName(testData("steps.mp3"));
        player.open();
        QElapsedTimer clock;
        clock.start();
        HeardSound heard;
        QVERIFY(heard.start(clock));
        QList<Reading> readings;
        const auto watch = [&](int ms) {
            const qint64 until = clock.elapsed() + ms;
            while (clock.elapsed() < until) {
                QTest::qWait(10);
                readings.append({clock.elapsed(), player.position()});
            }
        };
        // The stream joined the sink at open; a null sink that was idle
        // takes the stream's latency only once it has played out what it
        // laid out before (up to 2 s), as the window shows before the
        // user's first play.
        watch(2500);
        const qint64 played = clock.elapsed();
        player.play();
        watch(1000);
        const QString sinks = server_.pactl({QStringLiteral("list"), QStringLiteral("sinks")});
        const auto latency =
            QRegularExpression(QStringLiteral("configured (\\d+) usec")).match(sinks);
        qInfo("sink latency %s", qPrintable(latency.captured(0)));
        heard.setSinkLatencyMs(latency.captured(1).toInt() / 1000);
        // The recording leaves the sink at the player's own latency, half its
        // 500 ms buffer less two 230 ms refills (PipeWire's service tells
        // none here).
        if (qEnvironmentVariable("ORVEL_SOUND_SERVER") != QLatin1String("pipewire"))
            QCOMPARE(latency.captured(1).toInt() / 1000, 20);
        watch(1500);
        const qint64 sought = clock.elapsed();
        player.seek(6000);
        watch(2000);
        const qint64 paused = clock.elapsed();
        player.pause();
        watch(1000);
        const qint64 resumed = clock.elapsed();
        player.pause();
        watch(1200); // into the ninth second: the seek below changes the tone
        QSignalSpy ended(&player, &MediaPlayer::notify);
        const qint64 nearTheEnd = clock.elapsed();
        player.seek(10000);
        QVERIFY(ended.wait(5000));
        const qint64 endedAt = clock.elapsed();
        player.setFileName(testData("steps.mp3"));
        player.open();
        const qint64 nextPlayed = clock.elapsed();
        player.play();
        watch(1500);
        // A file of another format takes a stream of its own. (The recording
        // holds the sink's latency while no stream is there, so what a sink
        // left alone would do then is read in tst_realaudio instead.)
        const qint64 otherFormat = clock.elapsed();
        player.setFileName(testData("steps.opus"));
        player.open();
        player.play();
        watch(1500);
        const qint64 stopped = clock.elapsed();
        player.stop();
        watch(3000);
        heard.stop();
        const QList<HeardSound::Change> changes = heard.changes();
        const QString told = HeardSound::describe(changes);
        qInfo("play %lld seek %lld pause %lld resume %lld ended %lld next %lld another format "
              "%lld",
              played, sought, paused, resumed, endedAt, nextPlayed, otherFormat);
        qInfo("heard: %s", qPrintable(told));

        // How long after a command what it asks for is first heard; never
        // heard reads as a second before it.
        const auto heardAfter = [&](qint64 command, auto wanted) {
            for (const HeardSound::Change& change : changes) {
                if (change.atMs >= command - 20 && wanted(change.toneSecond))
                    return change.atMs - command;
            }
            return qint64(-1000);
        };
        const qint64 playDelay = heardAfter(played, [](int tone) { return tone == 0; });
        const qint64 seekDelay = heardAfter(sought, [](int tone) { return tone == 6; });
        const qint64 pauseDelay = heardAfter(paused, [](int tone) { return tone == -1; });
        const qint64 resumeDelay = heardAfter(resumed, [](int tone) { return tone >= 0; });
        const qint64 nextDelay = heardAfter(nextPlayed, [](int tone) { return tone == 0; });
        const qint64 endDelay = heardAfter(nearTheEnd, [](int tone) { return tone == 10; });
        const qint64 formatDelay = heardAfter(otherFormat, [](int tone) { return tone == 0; });
        const qint64 stopDelay = heardAfter(stopped, [](int tone) { return tone == -1; });
        qInfo("heard after play %lld, seek %lld, pause %lld, resume %lld, seek near the end "
              "%lld, next file %lld, another format %lld, stop %lld ms",
              playDelay, seekDelay, pauseDelay, resumeDelay, endDelay, nextDelay, formatDelay,
              stopDelay);

        // How much of a file's first second is heard after play and after the
        // next file: what the server started playing, read from the recording
        // (the second's tone until the next one's).
        const auto firstSecondHeard = [&](qint64 command) {
            for (qsizetype i = 0; i + 1 < changes.size(); ++i) {
                if (changes[i].atMs >= command - 20 && changes[i].toneSecond == 0)
                    return changes[i + 1].toneSecond == 1 ? changes[i + 1].atMs - changes[i].atMs
                                                          : qint64(-1);
            }
            return qint64(-1);
        };
        const qint64 playHeardMs = firstSecondHeard(played);
        const qint64 nextHeardMs = firstSecondHeard(nextPlayed);
        qInfo("of a file's first second, heard after play %lld ms, after the next file %lld ms",
              playHeardMs, nextHeardMs);

        // From a command until it is heard the player shows the place it
        // goes to; how soon it is heard is measured above.
        const QList<QPair<qint64, qint64>> pending = {
            {played, playDelay},        {sought, seekDelay},    {paused, pauseDelay},
            {resumed, resumeDelay},     {nearTheEnd, endDelay}, {nextPlayed, nextDelay},
            {otherFormat, formatDelay}, {stopped, stopDelay}};
        qint64 worst = 0;
        QString worstAt;
        for (const Reading& reading : readings) {
            const bool waiting = std::any_of(pending.begin(), pending.end(), [&](const auto& p) {
                return reading.atMs >= p.first && reading.atMs <= p.first + p.second + 5;
            });
            if (waiting)
                continue;
            // Only while sound plays: the place heard is read from the
            // recording alone, within one second's tone, from the change to
            // it from the second before or from it to the second after (a
            // tone heard after a command begins wherever the server began
            // to play it).
            qsizetype at = -1;
            for (qsizetype i = 0; i < changes.size(); ++i) {
                if (changes[i].atMs <= reading.atMs)
                    at = i;
            }
            if (at < 0 || changes[at].toneSecond < 0)
                continue;
            const HeardSound::Change& here = changes[at];
            qint64 heardPlace = 0;
            if (at > 0 && here.toneSecond > 0 && changes[at - 1].toneSecond == here.toneSecond - 1)
                heardPlace = here.toneSecond * 1000 + reading.atMs - here.atMs;
            else if (at + 1 < changes.size() && changes[at + 1].toneSecond == here.toneSecond + 1)
                heardPlace =
                    changes[at + 1].toneSecond * 1000 - (changes[at + 1].atMs - reading.atMs);
            else
                continue;
            const qint64 error = reading.positionMs - heardPlace;
            if (qAbs(error) > qAbs(worst)) {
                worst = error;
                worstAt = QStringLiteral("at %1 ms: reported %2, heard %3")
                              .arg(reading.atMs)
                              .arg(reading.positionMs)
                              .arg(heardPlace);
            }
        }
        qInfo("worst position error %lld ms %s", worst, qPrintable(worstAt));

        // PulseAudio's null sink plays out what it laid out ahead (half the
        // buffer, less two refills: 20 ms) before anything new; PipeWire's
        // takes the new sound at its next cycle, as long. Measured within
        // 35 ms on both; the bound leaves a loaded machine 15 more.
        const bool pipeWire =
            qEnvironmentVariable("ORVEL_SOUND_SERVER") == QLatin1String("pipewire");
        // A seek replaces the sound where the sink reads: no silence between.
        for (const HeardSound::Change& change : changes) {
            QVERIFY2(change.atMs < sought - 20 || change.atMs > sought + seekDelay ||
                         change.toneSecond != -1,
                     qPrintable(told));
        }
        // The recording places a change to within a few milliseconds
        // either way: a change read up to 5 ms before its command is one
        // heard at once.
        for (const qint64 delay :
             {playDelay, seekDelay, pauseDelay, resumeDelay, endDelay, nextDelay, stopDelay}) {
            QVERIFY2(delay >= -5 && delay <= 50, qPrintable(told));
        }
        // A new stream, the open included: another format was heard after 8
        // to 51 ms on PulseAudio, and 30 to 65 on PipeWire, which first links
        // the stream into its graph (about 17 ms of the open here).
        QVERIFY2(formatDelay >= -5 && formatDelay <= 100, qPrintable(told));
        // Measured within 4 ms on PulseAudio and 7 on PipeWire; the target is
        // 20, with 5 for a loaded machine.
        QVERIFY2(qAbs(worst) <= 25, qPrintable(worstAt));
        // Nothing of a file's start is lost on PipeWire (the tone's start is
        // read about 5 ms late). PulseAudio's null sink takes back the silence
        // it laid out ahead (up to its 20 ms) to play a new start at once, and
        // its monitor keeps what it recorded before: the recording lacks up to
        // that much of the start, never more.
        const qint64 firstSecondAtLeast = pipeWire ? 985 : 975;
        QVERIFY2(playHeardMs >= firstSecondAtLeast && nextHeardMs >= firstSecondAtLeast,
                 qPrintable(told));
    }

private:
    PrivateServer server_{kSink};
};

QTEST_GUILESS_MAIN(TestSoundTiming)
#include "tst_soundtiming.moc"
