// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrivateServer.h"
#include "volume/PulseMixer.h"
#include "volume/VolumeControl.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Runs a VolumeControl with a PulseMixer against a PulseAudio server that each test starts for
// itself. The tests change volume, balance or mute on one side, through the controller or through
// pactl, and check the result on the other. The order of the setup matters: the server starts, its
// address goes into PULSE_SERVER, and only then is the controller built, because its construction
// already reaches the server. Some tests also stop and restart the server under a living
// controller.
const QString kStereo = QStringLiteral("module-null-sink sink_name=stereo channels=2");

// The volume watch connects in the background. libpulse 16 loops for ever,
// holding its lock, when a server goes away in the middle of a connection's
// handshake; so a test stops its server only once the watch has told its
// first change, when its handshake is over.
class WatchConnected
{
public:
    // The spy records only what is emitted after it is built, so build it right after the
    // controller, before the event loop runs.
    explicit WatchConnected(VolumeControl& controller) : told_(&controller, &VolumeControl::changed)
    {
    }
    bool wait()
    {
        // QSignalSpy::wait() returns true only for a signal that arrives during the call, so one
        // recorded earlier has to be looked for first, or the wait would run its full 5 s and
        // fail.
        const bool connected = !told_.isEmpty() || told_.wait(5000);
        // Emptied so that the next wait(), after a restart, is not satisfied by a change told
        // before it.
        told_.clear();
        return connected;
    }

private:
    QSignalSpy told_;
};
} // namespace

class TestPulseMixer : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this after each test and each data row, also when a QVERIFY has returned early,
    // so no test inherits the address of another's server.
    void cleanup() { qunsetenv("PULSE_SERVER"); }

    void volumeAndMuteReachTheServer()
    {
        PrivateServer server(kStereo);
        QVERIFY(server.start());
        qputenv("PULSE_SERVER", server.address().toUtf8());
        // Muted before the controller exists, so that the check after construction can fail.
        server.pactl({QStringLiteral("set-sink-mute"), QStringLiteral("@DEFAULT_SINK@"),
                      QStringLiteral("1")});
        VolumeControl controller(std::make_unique<PulseMixer>());
        QVERIFY(!server.muted()); // construction unmutes
        // Both ends and values that do not divide evenly must read back unchanged. 1 % of 65535 is
        // 655.35; level 655 is just under 1 %, so cutting off the fraction on reading would give
        // 0.
        for (int volume : {0, 1, 19, 37, 50, 99, 100}) {
            controller.setVolume(volume);
            QCOMPARE(controller.volume(), volume);
        }
        controller.setVolume(37);
        // 37 % of 65535 is level 24248, which is 24248 of the server's 65536.
        QCOMPARE(server.channels(), (QStringList{QStringLiteral("front-left=24248"),
                                                 QStringLiteral("front-right=24248")}));
        // A negative balance leaves the left side whole and lowers the right to 60 %: 24248 * 0.6
        // = 14548.8, so 14549.
        controller.setBalance(-40);
        QCOMPARE(server.channels(), (QStringList{QStringLiteral("front-left=24248"),
                                                 QStringLiteral("front-right=14549")}));
        QCOMPARE(controller.balance(), -40);
        controller.setMute(true);
        QVERIFY(server.muted());
        controller.setMute(false);
        QVERIFY(!server.muted());

        // One value sets both channels alike: half of 65536 reads as 50, and the balance of -40 is
        // gone.
        server.pactl({QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"),
                      QStringLiteral("32768")});
        QCOMPARE(controller.volume(), 50); // a change made outside is seen
        QCOMPARE(controller.balance(), 0);
    }

    void channelLayouts_data()
    {
        // The expected levels are on the server's scale of 65536: 32768 * 65536 / 65535 is 32768.5
        // and rounds to 32769, while 19661 grows by only 0.3 and stays.
        QTest::addColumn<QString>("module");
        QTest::addColumn<QStringList>("channels");
        // Volume 50, balance -40: left 32768, right 19661 of 65535.
        QTest::newRow("mono takes the larger")
            << QStringLiteral("module-null-sink sink_name=mono channels=1 channel_map=mono")
            << QStringList{QStringLiteral("mono=32769")};
        // Front and rear follow their side; the centre and lfe belong to neither and take the
        // larger level, as mono does.
        QTest::newRow("surround by side")
            << QStringLiteral(
                   "module-null-sink sink_name=surround channels=6 "
                   "channel_map=front-left,front-right,rear-left,rear-right,front-center,lfe")
            << QStringList{
                   QStringLiteral("front-left=32769"),   QStringLiteral("front-right=19661"),
                   QStringLiteral("rear-left=32769"),    QStringLiteral("rear-right=19661"),
                   QStringLiteral("front-center=32769"), QStringLiteral("lfe=32769")};
    }
    void channelLayouts()
    {
        QFETCH(QString, module);
        QFETCH(QStringList, channels);
        PrivateServer server(module);
        QVERIFY(server.start());
        qputenv("PULSE_SERVER", server.address().toUtf8());
        VolumeControl controller(std::make_unique<PulseMixer>());
        controller.setVolume(50);
        controller.setBalance(-40);
        QCOMPARE(server.channels(), channels);
        // The volume is that of the louder side, so the balance does not lower it in either
        // layout.
        QCOMPARE(controller.volume(), 50);
    }

    void theServerGoesAwayAndComesBack()
    {
        PrivateServer server(kStereo);
        QVERIFY(server.start());
        qputenv("PULSE_SERVER", server.address().toUtf8());
        VolumeControl controller(std::make_unique<PulseMixer>());
        WatchConnected watch(controller);
        controller.setVolume(30);
        QVERIFY(watch.wait());
        server.stop();
        controller.setVolume(60); // reaches nothing, reports nothing
        // With no server to ask, the controller answers with what was last set.
        QCOMPARE(controller.volume(), 60);
        controller.setMute(true);
        QVERIFY(controller.mute());

        QVERIFY(server.start()); // a fresh server, at its own default volume
        QVERIFY(watch.wait());
        controller.setVolume(45);
        QCOMPARE(controller.volume(), 45);
        QCOMPARE(server.channels().size(), 2);
        // 45 % of 65535 is 29490.75, so 29491; only the end is compared, as the channel's name
        // stands before it.
        QVERIFY(server.channels().first().endsWith(QStringLiteral("=29491")));
    }

    // The server restarts between two calls: the connection kept from the
    // first is dead, and the next call still reaches the new server.
    void theFirstCallAfterARestartIsCarriedOut()
    {
        PrivateServer server(kStereo);
        QVERIFY(server.start());
        qputenv("PULSE_SERVER", server.address().toUtf8());
        VolumeControl controller(std::make_unique<PulseMixer>());
        WatchConnected watch(controller);
        controller.setVolume(30);
        QVERIFY(watch.wait());
        server.stop();
        QVERIFY(server.start());
        // Called without waiting for the watch, so the call itself has to get past the dead
        // connection.
        controller.setMute(true);
        QVERIFY(server.muted());
        // The call has succeeded, but the watch may still be in its handshake, and the next stop()
        // must not fall into that.
        QVERIFY(watch.wait());
        server.stop();
        QVERIFY(server.start());
        controller.setVolume(45);
        QVERIFY(server.channels().first().endsWith(QStringLiteral("=29491")));
        QVERIFY(watch.wait());
        server.stop();
        QVERIFY(server.start());
        // The last round tries a read: pactl sets 6554 of 65536, which is 10 %, and volume() must
        // bring it from the new server.
        QVERIFY(watch.wait());
        server.pactl({QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"),
                      QStringLiteral("6554")});
        QCOMPARE(controller.volume(), 10);
    }

    // A change made by another program is told within moments, also after
    // the server went away and came back.
    void changesMadeElsewhereAreTold()
    {
        PrivateServer server(kStereo);
        QVERIFY(server.start());
        qputenv("PULSE_SERVER", server.address().toUtf8());
        VolumeControl controller(std::make_unique<PulseMixer>());
        int told = 0;
        connect(&controller, &VolumeControl::changed, this, [&] { ++told; });
        // This also makes the later stop() possible, as the watch's handshake is then over.
        QTRY_VERIFY_WITH_TIMEOUT(told > 0, 2000); // connected: told once
        told = 0;
        server.pactl({QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"),
                      QStringLiteral("19661")});
        // Started after pactl has returned, so the time logged leaves out pactl's own run; only
        // the 2 s limit below is checked.
        QElapsedTimer since;
        since.start();
        QTRY_VERIFY_WITH_TIMEOUT(told > 0, 2000);
        qInfo("told %lld ms after pactl returned", since.elapsed());
        QCOMPARE(controller.volume(), 30);
        server.pactl({QStringLiteral("set-sink-mute"), QStringLiteral("@DEFAULT_SINK@"),
                      QStringLiteral("1")});
        // The count still stands from the volume change, so the mute state itself is polled here.
        QTRY_VERIFY_WITH_TIMEOUT(controller.readMute(), 2000);

        server.stop();
        QVERIFY(server.start());
        // Reset only once the new server is up, so that a change told while the old one went away
        // does not pass for the watch's return.
        told = 0;
        QTRY_VERIFY_WITH_TIMEOUT(told > 0, 5000); // the watch is back
        told = 0;
        server.pactl({QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"),
                      QStringLiteral("6554")});
        QTRY_VERIFY_WITH_TIMEOUT(told > 0, 2000);
        QCOMPARE(controller.volume(), 10);
    }
};

// No display is needed, but the core application is: the spies and the QTRY checks run its event
// loop.
QTEST_GUILESS_MAIN(TestPulseMixer)
#include "tst_pulsemixer.moc"
