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
const QString kStereo = QStringLiteral("module-null-sink sink_name=stereo channels=2");

// The volume watch connects in the background. libpulse 16 loops for ever,
// holding its lock, when a server goes away in the middle of a connection's
// handshake; so a test stops its server only once the watch has told its
// first change, when its handshake is over.
class WatchConnected
{
public:
    explicit WatchConnected(TssVolumeController& controller)
        : told_(&controller, &TssVolumeController::Changed)
    {
    }
    bool Wait()
    {
        const bool connected = !told_.isEmpty() || told_.wait(5000);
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
    void cleanup() { qunsetenv("PULSE_SERVER"); }

    void volumeAndMuteReachTheServer()
    {
        PrivateServer server(kStereo);
        QVERIFY(server.Start());
        qputenv("PULSE_SERVER", server.Address().toUtf8());
        server.Pactl({QStringLiteral("set-sink-mute"), QStringLiteral("@DEFAULT_SINK@"),
                      QStringLiteral("1")});
        TssVolumeController controller(std::make_unique<PulseMixer>());
        QVERIFY(!server.Muted()); // construction unmutes
        for (int volume : {0, 1, 19, 37, 50, 99, 100}) {
            controller.SetVolume(volume);
            QCOMPARE(controller.Volume(), volume);
        }
        controller.SetVolume(37);
        // 37 % of 65535 is level 24248, which is 24248 of the server's 65536.
        QCOMPARE(server.Channels(), (QStringList{QStringLiteral("front-left=24248"),
                                                 QStringLiteral("front-right=24248")}));
        controller.SetBalance(-40);
        QCOMPARE(server.Channels(), (QStringList{QStringLiteral("front-left=24248"),
                                                 QStringLiteral("front-right=14549")}));
        QCOMPARE(controller.Balance(), -40);
        controller.SetMute(true);
        QVERIFY(server.Muted());
        controller.SetMute(false);
        QVERIFY(!server.Muted());

        server.Pactl({QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"),
                      QStringLiteral("32768")});
        QCOMPARE(controller.Volume(), 50); // a change made outside is seen
        QCOMPARE(controller.Balance(), 0);
    }

    void channelLayouts_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QStringList>("channels");
        // Volume 50, balance -40: left 32768, right 19661 of 65535.
        QTest::newRow("mono takes the larger")
            << QStringLiteral("module-null-sink sink_name=mono channels=1 channel_map=mono")
            << QStringList{QStringLiteral("mono=32769")};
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
        QVERIFY(server.Start());
        qputenv("PULSE_SERVER", server.Address().toUtf8());
        TssVolumeController controller(std::make_unique<PulseMixer>());
        controller.SetVolume(50);
        controller.SetBalance(-40);
        QCOMPARE(server.Channels(), channels);
        QCOMPARE(controller.Volume(), 50);
    }

    void theServerGoesAwayAndComesBack()
    {
        PrivateServer server(kStereo);
        QVERIFY(server.Start());
        qputenv("PULSE_SERVER", server.Address().toUtf8());
        TssVolumeController controller(std::make_unique<PulseMixer>());
        WatchConnected watch(controller);
        controller.SetVolume(30);
        QVERIFY(watch.Wait());
        server.Stop();
        controller.SetVolume(60); // reaches nothing, reports nothing
        QCOMPARE(controller.Volume(), 60);
        controller.SetMute(true);
        QVERIFY(controller.Mute());

        QVERIFY(server.Start()); // a fresh server, at its own default volume
        QVERIFY(watch.Wait());
        controller.SetVolume(45);
        QCOMPARE(controller.Volume(), 45);
        QCOMPARE(server.Channels().size(), 2);
        QVERIFY(server.Channels().first().endsWith(QStringLiteral("=29491")));
    }

    // The server restarts between two calls: the connection kept from the
    // first is dead, and the next call still reaches the new server.
    void theFirstCallAfterARestartIsCarriedOut()
    {
        PrivateServer server(kStereo);
        QVERIFY(server.Start());
        qputenv("PULSE_SERVER", server.Address().toUtf8());
        TssVolumeController controller(std::make_unique<PulseMixer>());
        WatchConnected watch(controller);
        controller.SetVolume(30);
        QVERIFY(watch.Wait());
        server.Stop();
        QVERIFY(server.Start());
        controller.SetMute(true);
        QVERIFY(server.Muted());
        QVERIFY(watch.Wait());
        server.Stop();
        QVERIFY(server.Start());
        controller.SetVolume(45);
        QVERIFY(server.Channels().first().endsWith(QStringLiteral("=29491")));
        QVERIFY(watch.Wait());
        server.Stop();
        QVERIFY(server.Start());
        QVERIFY(watch.Wait());
        server.Pactl({QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"),
                      QStringLiteral("6554")});
        QCOMPARE(controller.Volume(), 10);
    }

    // A change made by another program is told within moments, also after
    // the server went away and came back.
    void changesMadeElsewhereAreTold()
    {
        PrivateServer server(kStereo);
        QVERIFY(server.Start());
        qputenv("PULSE_SERVER", server.Address().toUtf8());
        TssVolumeController controller(std::make_unique<PulseMixer>());
        int told = 0;
        connect(&controller, &TssVolumeController::Changed, this, [&] { ++told; });
        QTRY_VERIFY_WITH_TIMEOUT(told > 0, 2000); // connected: told once
        told = 0;
        server.Pactl({QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"),
                      QStringLiteral("19661")});
        QElapsedTimer since;
        since.start();
        QTRY_VERIFY_WITH_TIMEOUT(told > 0, 2000);
        qInfo("told %lld ms after pactl returned", since.elapsed());
        QCOMPARE(controller.Volume(), 30);
        server.Pactl({QStringLiteral("set-sink-mute"), QStringLiteral("@DEFAULT_SINK@"),
                      QStringLiteral("1")});
        QTRY_VERIFY_WITH_TIMEOUT(controller.ReadMute(), 2000);

        server.Stop();
        QVERIFY(server.Start());
        told = 0;
        QTRY_VERIFY_WITH_TIMEOUT(told > 0, 5000); // the watch is back
        told = 0;
        server.Pactl({QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"),
                      QStringLiteral("6554")});
        QTRY_VERIFY_WITH_TIMEOUT(told > 0, 2000);
        QCOMPARE(controller.Volume(), 10);
    }
};

QTEST_GUILESS_MAIN(TestPulseMixer)
#include "tst_pulsemixer.moc"
