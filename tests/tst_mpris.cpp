#include "FakeMixer.h"
#include "PlayerRig.h"
#include "desktop/Mpris.h"
#include "volume/VolumeControl.h"

#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QProcess>
#include <QTest>
#include <QUrl>

// The player on a private session bus (the test runs under
// dbus-run-session), driven by playerctl, a real MPRIS client, and by plain
// D-Bus calls.
namespace
{
// Runs playerctl for the player while this process goes on answering the bus.
QString playerctl(const QStringList& arguments)
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start(QStringLiteral("playerctl"),
                  QStringList{QStringLiteral("-p"), QStringLiteral("orvel")} + arguments);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The player's MPRIS object with a fake mixer, on the session bus.
struct BusRig : PlayerRig {
    std::shared_ptr<FakeMixerState> mixer = std::make_shared<FakeMixerState>();
    VolumeControl volume{std::make_unique<FakeMixer>(mixer)};
    int raised = 0;
    int quit = 0;
    MprisService service{player, &volume, [this] { ++raised; }, [this] { ++quit; }};

    BusRig()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.interface()->registerService(MprisService::kServiceName);
        service.registerOn(bus);
    }
    ~BusRig()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(MprisService::kObjectPath);
        bus.interface()->unregisterService(MprisService::kServiceName);
    }
};

// Listens on a connection of its own, as another program would.
struct Observer : QObject {
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("observer"));
    QList<QVariantMap> playerChanges;
    QList<QVariantMap> orvelChanges;
    QList<qlonglong> seeks;

    Observer()
    {
        bus.connect(MprisService::kServiceName, MprisService::kObjectPath,
                    QStringLiteral("org.freedesktop.DBus.Properties"),
                    QStringLiteral("PropertiesChanged"), this,
                    SLOT(onChanged(QString, QVariantMap, QStringList)));
        bus.connect(MprisService::kServiceName, MprisService::kObjectPath,
                    QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Seeked"), this,
                    SLOT(onSeeked(qlonglong)));
    }
    ~Observer() override { QDBusConnection::disconnectFromBus(QStringLiteral("observer")); }

    // The last value told for a property of the player interface.
    QVariant told(const QString& name) const
    {
        for (auto it = playerChanges.rbegin(); it != playerChanges.rend(); ++it) {
            if (it->contains(name))
                return it->value(name);
        }
        return {};
    }

    Q_OBJECT
public slots:
    void onChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
    {
        (interface == QLatin1String("org.orvel.Orvel") ? orvelChanges : playerChanges) << changed;
    }
    void onSeeked(qlonglong position) { seeks << position; }
};

QVariantMap demarshalled(const QVariant& value)
{
    QVariantMap map;
    value.value<QDBusArgument>() >> map;
    return map;
}
} // namespace

class TestMpris : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
    }

    void playerctlDrivesThePlayer()
    {
        BusRig rig;
        rig.player.scanFolder(rig.album);
        QVERIFY(playerctl({QStringLiteral("-l")}).isEmpty() ||
                playerctl({QStringLiteral("status")}) == QLatin1String("Stopped"));
        QCOMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Stopped"));
        playerctl({QStringLiteral("play")});
        QCOMPARE(rig.playing(), QStringLiteral("01 Morning"));
        QCOMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Playing"));
        QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("--format"),
                            QStringLiteral("{{title}}|{{mpris:length}}|{{xesam:url}}")}),
                 QStringLiteral("01 Morning|3000000|") +
                     QUrl::fromLocalFile(rig.track("01 Morning.mp3")).toString(QUrl::FullyEncoded));
        QVERIFY(playerctl({QStringLiteral("metadata"), QStringLiteral("xesam:asText")})
                    .contains(QStringLiteral("晨光 morning")));
        rig.output->advance(1200);
        // playerctl adds the moments it took itself to what it was told
        QVERIFY(qAbs(playerctl({QStringLiteral("position")}).toDouble() - 1.2) < 0.05);

        playerctl({QStringLiteral("play-pause")});
        QCOMPARE(rig.player.state(), PlayState::Paused);
        playerctl({QStringLiteral("position"), QStringLiteral("2")}); // stays paused, at 2 s
        QCOMPARE(rig.player.position(), qint64(2000));
        QCOMPARE(rig.player.state(), PlayState::Paused);
        playerctl({QStringLiteral("play")}); // resumes
        QCOMPARE(rig.player.state(), PlayState::Playing);
        playerctl({QStringLiteral("position"), QStringLiteral("1-")}); // Seek back 1 s
        QCOMPARE(rig.player.position(), qint64(1000));

        playerctl({QStringLiteral("next")});
        QCOMPARE(rig.playing(), QStringLiteral("02 Noon"));
        playerctl({QStringLiteral("previous")});
        QCOMPARE(rig.playing(), QStringLiteral("01 Morning"));
        playerctl({QStringLiteral("loop"), QStringLiteral("Playlist")});
        QVERIFY(rig.player.isRepeatOn());
        QCOMPARE(playerctl({QStringLiteral("loop")}), QStringLiteral("Playlist"));
        playerctl({QStringLiteral("volume"), QStringLiteral("0.37")});
        QCOMPARE(rig.volume.volume(), 37);
        QCOMPARE(playerctl({QStringLiteral("volume")}), QStringLiteral("0.370000"));
        playerctl({QStringLiteral("stop")});
        QCOMPARE(rig.player.state(), PlayState::Stopped);
        QCOMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Stopped"));
        QCOMPARE(rig.errors.size() + rig.notices.size(), 0);
    }

    void clientsAreToldOfEveryChange()
    {
        BusRig rig;
        Observer observer;
        rig.player.scanFolder(rig.album);
        rig.player.play();
        QTRY_COMPARE(observer.told(QStringLiteral("PlaybackStatus")).toString(),
                     QStringLiteral("Playing"));
        QTRY_VERIFY(observer.told(QStringLiteral("Metadata")).isValid());
        QCOMPARE(demarshalled(observer.told(QStringLiteral("Metadata")))
                     .value(QStringLiteral("xesam:title"))
                     .toString(),
                 QStringLiteral("01 Morning"));
        QTRY_COMPARE(observer.told(QStringLiteral("CanSeek")).toBool(), true);
        rig.player.seekTo(1500);
        QTRY_COMPARE(observer.seeks, QList<qlonglong>{1500000});
        rig.player.tick(); // the line at 1.5 s
        QTRY_VERIFY(!observer.orvelChanges.isEmpty());
        QCOMPARE(observer.orvelChanges.last().value(QStringLiteral("LyricLine")).toString(),
                 QStringLiteral("second line"));
        rig.player.setRepeat(true);
        QTRY_COMPARE(observer.told(QStringLiteral("LoopStatus")).toString(),
                     QStringLiteral("Playlist"));
        rig.mixer->changeOutside({32768, 32768}, false); // a volume applet
        QTRY_COMPARE(observer.told(QStringLiteral("Volume")).toDouble(), 0.5);
        rig.player.next();
        QTRY_COMPARE(demarshalled(observer.told(QStringLiteral("Metadata")))
                         .value(QStringLiteral("xesam:title"))
                         .toString(),
                     QStringLiteral("02 Noon"));
        rig.player.pause();
        QTRY_COMPARE(observer.told(QStringLiteral("PlaybackStatus")).toString(),
                     QStringLiteral("Paused"));
    }

    // Where MPRIS says a call has no effect, it has none, and the Can*
    // properties say so beforehand.
    void callsWithoutEffectHaveNone()
    {
        BusRig rig;
        QDBusInterface mpris(MprisService::kServiceName, MprisService::kObjectPath,
                             QStringLiteral("org.mpris.MediaPlayer2.Player"));
        QCOMPARE(mpris.property("CanPlay").toBool(), false); // nothing loaded
        QCOMPARE(mpris.property("CanGoNext").toBool(), false);
        mpris.call(QStringLiteral("Play"));
        mpris.call(QStringLiteral("Next"));
        QCOMPARE(rig.player.state(), PlayState::Stopped);

        rig.player.scanFolder(rig.album);
        QCOMPARE(mpris.property("CanPlay").toBool(), true);
        QCOMPARE(mpris.property("CanPause").toBool(), false);
        QCOMPARE(mpris.property("CanSeek").toBool(), false);
        mpris.call(QStringLiteral("Pause"));
        mpris.call(QStringLiteral("Seek"), qlonglong(1000000));
        QCOMPARE(rig.player.state(), PlayState::Stopped);

        rig.player.play();
        rig.output->advance(500);
        mpris.call(QStringLiteral("Play")); // already playing: not from the start
        QCOMPARE(rig.player.position(), qint64(500));
        mpris.call(QStringLiteral("SetPosition"),
                   QVariant::fromValue(QDBusObjectPath(QStringLiteral("/not/this/track"))),
                   qlonglong(2000000));
        QCOMPARE(rig.player.position(), qint64(500));
        mpris.call(QStringLiteral("SetPosition"), QVariant::fromValue(rig.service.trackId()),
                   qlonglong(9000000)); // past the end
        QCOMPARE(rig.player.position(), qint64(500));
        mpris.setProperty("LoopStatus", QStringLiteral("Track")); // not a mode of ours
        QVERIFY(!rig.player.isRepeatOn());
        mpris.setProperty("Shuffle", true);
        QCOMPARE(mpris.property("Shuffle").toBool(), false);
        QCOMPARE(mpris.property("Rate").toDouble(), 1.0);

        QDBusInterface root(MprisService::kServiceName, MprisService::kObjectPath,
                            QStringLiteral("org.mpris.MediaPlayer2"));
        QCOMPARE(root.property("Identity").toString(), QStringLiteral("Orvel"));
        QCOMPARE(root.property("DesktopEntry").toString(), QStringLiteral("orvel"));
        QCOMPARE(root.property("SupportedMimeTypes").toStringList(),
                 QStringList{QStringLiteral("audio/mpeg")});
        root.call(QStringLiteral("Raise"));
        root.call(QStringLiteral("Quit"));
        QCOMPARE(rig.raised, 1);
        QCOMPARE(rig.quit, 1);
    }

    void openUriAndOpenPlayWhatTheyAreGiven()
    {
        BusRig rig;
        QDBusInterface mpris(MprisService::kServiceName, MprisService::kObjectPath,
                             QStringLiteral("org.mpris.MediaPlayer2.Player"));
        mpris.call(QStringLiteral("OpenUri"),
                   QUrl::fromLocalFile(rig.track("02 Noon.mp3")).toString());
        QCOMPARE(rig.playing(), QStringLiteral("02 Noon"));
        QCOMPARE(rig.player.fileCount(), 3);
        QCOMPARE(rig.player.currentDir(), rig.album);
        mpris.call(QStringLiteral("OpenUri"), QStringLiteral("http://example.invalid/x.mp3"));
        QCOMPARE(rig.playing(), QStringLiteral("02 Noon"));

        QDBusInterface orvel(MprisService::kServiceName, MprisService::kObjectPath,
                             QStringLiteral("org.orvel.Orvel"));
        const QDBusReply<bool> folder = orvel.call(QStringLiteral("Open"), rig.album);
        QVERIFY(folder.value());
        QCOMPARE(rig.playing(), QStringLiteral("01 Morning"));
        QCOMPARE(rig.raised, 1);
        const QDBusReply<bool> nothing =
            orvel.call(QStringLiteral("Open"), rig.track("01 Morning.lrc"));
        QVERIFY(!nothing.value());
        QCOMPARE(rig.playing(), QStringLiteral("01 Morning"));
    }
};

QTEST_GUILESS_MAIN(TestMpris)
#include "tst_mpris.moc"
