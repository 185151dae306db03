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
// Longer than anything the player buffers: the monitor's recording then
// leaves the sink's latency to the player.
constexpr int kMonitorLatencyMs = 500;

struct Reading {
    qint64 atMs;
    qint64 positionMs;
};
} // namespace

// When what the player does is heard, and whether the place it reports is
// the place heard, with its stream alone on the sink: play, seek, pause,
// resume and the end of a file, on PulseAudio's null sink (which cannot take
// back what it already holds) and on PipeWire.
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
        HeardSound heard(kMonitorLatencyMs);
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
        player.play();
        const qint64 nextPlayed = clock.elapsed();
        watch(1500);
        const qint64 stopped = clock.elapsed();
        player.stop();
        watch(3000);
        heard.stop();
        const QList<HeardSound::Change> changes = heard.changes();
        const QString told = HeardSound::describe(changes);
        qInfo("play %lld seek %lld pause %lld resume %lld ended %lld next %lld", played, sought,
              paused, resumed, endedAt, nextPlayed);
        qInfo("heard: %s", qPrintable(told));

        // How long after a command what it asks for is first heard.
        const auto heardAfter = [&](qint64 command, auto wanted) {
            for (const HeardSound::Change& change : changes) {
                if (change.atMs >= command - 20 && wanted(change.toneSecond))
                    return change.atMs - command;
            }
            return qint64(-1);
        };
        const qint64 playDelay = heardAfter(played, [](int tone) { return tone == 0; });
        const qint64 seekDelay = heardAfter(sought, [](int tone) { return tone == 6; });
        const qint64 pauseDelay = heardAfter(paused, [](int tone) { return tone == -1; });
        const qint64 resumeDelay = heardAfter(resumed, [](int tone) { return tone >= 0; });
        const qint64 nextDelay = heardAfter(nextPlayed, [](int tone) { return tone == 0; });
        const qint64 endDelay = heardAfter(nearTheEnd, [](int tone) { return tone == 10; });
        const qint64 stopDelay = heardAfter(stopped, [](int tone) { return tone == -1; });
        qInfo("heard after play %lld, seek %lld, pause %lld, resume %lld, seek near the end "
              "%lld, next file %lld, stop %lld ms",
              playDelay, seekDelay, pauseDelay, resumeDelay, endDelay, nextDelay, stopDelay);

        // The place heard at a moment: the last change before it whose place
        // is known (a tone following the one before it, or what play, seek
        // and the next file start with), and the time since.
        const QList<QPair<qint64, qint64>> starts = {
            {played, 0}, {sought, 6000}, {nearTheEnd, 10000}, {nextPlayed, 0}};
        qint64 worst = 0;
        QString worstAt;
        int previousTone = -1;
        QList<QPair<qint64, qint64>> anchors; // moment, place
        for (const HeardSound::Change& change : changes) {
            if (change.toneSecond >= 0 && change.toneSecond == previousTone + 1 &&
                previousTone >= 0)
                anchors.append({change.atMs, change.toneSecond * 1000});
            else if (change.toneSecond >= 0) {
                for (const auto& [command, place] : starts) {
                    if (change.atMs >= command && change.atMs < command + 1000 &&
                        change.toneSecond * 1000 == place)
                        anchors.append({change.atMs, place});
                }
            }
            previousTone = change.toneSecond;
        }
        // From a command until it is heard the player shows the place it
        // goes to; how soon it is heard is measured above.
        const QList<QPair<qint64, qint64>> pending = {
            {played, playDelay},    {sought, seekDelay},    {paused, pauseDelay},
            {resumed, resumeDelay}, {nearTheEnd, endDelay}, {nextPlayed, nextDelay},
            {stopped, stopDelay}};
        for (const Reading& reading : readings) {
            const bool waiting = std::any_of(pending.begin(), pending.end(), [&](const auto& p) {
                return reading.atMs >= p.first && reading.atMs <= p.first + p.second + 5;
            });
            if (waiting)
                continue;
            // Only while sound plays.
            const HeardSound::Change* last = nullptr;
            for (const HeardSound::Change& change : changes) {
                if (change.atMs <= reading.atMs)
                    last = &change;
            }
            if (!last || last->toneSecond < 0)
                continue;
            const QPair<qint64, qint64>* anchor = nullptr;
            for (const auto& candidate : anchors) {
                if (candidate.first <= reading.atMs && candidate.first >= last->atMs)
                    anchor = &candidate;
            }
            if (!anchor)
                continue;
            const qint64 heardPlace = anchor->second + reading.atMs - anchor->first;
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
        // buffer, less two refills) before anything new; PipeWire's takes
        // the new sound at its next cycle. The bounds leave a loaded
        // machine 25 ms over what was measured here.
        const bool pipeWire =
            qEnvironmentVariable("ORVEL_SOUND_SERVER") == QLatin1String("pipewire");
        // A seek replaces the sound where the sink reads: no silence between.
        for (const HeardSound::Change& change : changes) {
            QVERIFY2(change.atMs < sought - 20 || change.atMs > sought + seekDelay ||
                         change.toneSecond != -1,
                     qPrintable(told));
        }
        const qint64 heardWithin = pipeWire ? 75 : 100;
        for (const qint64 delay :
             {playDelay, seekDelay, pauseDelay, resumeDelay, endDelay, nextDelay, stopDelay}) {
            QVERIFY2(delay >= 0 && delay <= heardWithin, qPrintable(told));
        }
        const qint64 positionWithin = 75;
        QVERIFY2(qAbs(worst) <= positionWithin, qPrintable(worstAt));
    }

private:
    PrivateServer server_{kSink};
};

QTEST_GUILESS_MAIN(TestSoundTiming)
#include "tst_soundtiming.moc"
