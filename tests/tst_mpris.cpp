// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeMixer.h"
#include "PlayerRig.h"
#include "QueueHelpers.h"
#include "covers/CoverDiskCache.h"
#include "covers/Covers.h"
#include "covers/PlayingCovers.h"
#include "desktop/Mpris.h"
#include "desktop/SingleInstance.h"
#include "volume/VolumeControl.h"

#include <QBuffer>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <cmath>

// The player on a private session bus (the test runs under
// dbus-run-session), driven by playerctl, a real MPRIS client, and by plain
// D-Bus calls.
namespace
{
// Runs playerctl for the player while this process goes on answering the bus.
QString playerctl(const QStringList& arguments)
{
    QProcess process;
    // QProcess::waitForFinished would not do here: it runs no event loop, so playerctl's requests
    // would go unanswered until it gave up.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start(QStringLiteral("playerctl"),
                  QStringList{QStringLiteral("-p"), QStringLiteral("orvel")} + arguments);
    // The upper limit for one command. If playerctl cannot be started, finished is never emitted;
    // this timer then ends the wait and the result is an empty string.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    // Standard error is not read, so a failed command looks like one that printed nothing.
    // Trimming takes off the newline at the end.
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The player's MPRIS object with a fake mixer, on the session bus.
struct BusRig : PlayerRig {
    // Shared with the FakeMixer, which VolumeControl owns, so a test can still change the level
    // from outside.
    std::shared_ptr<FakeMixerState> mixer = std::make_shared<FakeMixerState>();
    VolumeControl volume{std::make_unique<FakeMixer>(mixer)};
    int raised = 0;
    int quit = 0;
    // Declared last because it is built from player and volume; it is therefore also destroyed
    // before them.
    MprisService service{player, &volume, [this] { ++raised; }, [this] { ++quit; }};

    BusRig()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.interface()->registerService(MprisService::kServiceName);
        service.registerOn(bus);
    }
    // This body runs before the members are destroyed, so the object is off the bus while service
    // is still alive.
    ~BusRig()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(MprisService::kObjectPath);
        bus.interface()->unregisterService(MprisService::kServiceName);
    }
};

// Listens on a connection of its own, as another program would.
struct Observer : QObject {
    // A named connection is a separate client on the bus, so the signals really travel over it
    // instead of staying inside the player's connection.
    QDBusConnection bus =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("observer"));
    QList<QVariantMap> playerChanges;
    QList<QVariantMap> orvelChanges;
    QList<qlonglong> seeks;
    QStringList lyricLines; // told by LyricLineChanged

    Observer()
    {
        // D-Bus signals are connected by name and signature, so the slots below need Q_OBJECT and
        // parameter types that match the SLOT strings exactly.
        bus.connect(MprisService::kServiceName, MprisService::kObjectPath,
                    QStringLiteral("org.freedesktop.DBus.Properties"),
                    QStringLiteral("PropertiesChanged"), this,
                    SLOT(onChanged(QString, QVariantMap, QStringList)));
        bus.connect(MprisService::kServiceName, MprisService::kObjectPath,
                    QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Seeked"), this,
                    SLOT(onSeeked(qlonglong)));
        bus.connect(MprisService::kServiceName, MprisService::kObjectPath,
                    QStringLiteral("org.orvel.Orvel"), QStringLiteral("LyricLineChanged"), this,
                    SLOT(onLyricLine(QString)));
    }
    // Closes the connection by its name, so that the next Observer opens a fresh one instead of
    // getting this one back.
    ~Observer() override { QDBusConnection::disconnectFromBus(QStringLiteral("observer")); }

    // The last value told for a property of the player interface.
    QVariant told(const QString& name) const
    {
        // One signal carries just the properties that changed, so the newest map may lack the
        // name; the search goes backwards to the latest one that has it. A property never told
        // gives an invalid QVariant, which reads as false or an empty string.
        for (auto it = playerChanges.rbegin(); it != playerChanges.rend(); ++it) {
            if (it->contains(name))
                return it->value(name);
        }
        return {};
    }

    Q_OBJECT
public slots:
    // Both interfaces report through the same signal, and the interface name decides the list.
    // What is not org.orvel.Orvel counts as a player change, and the list of invalidated
    // properties is ignored.
    void onChanged(const QString& interface, const QVariantMap& changed, const QStringList&)
    {
        (interface == QLatin1String("org.orvel.Orvel") ? orvelChanges : playerChanges) << changed;
    }
    // In microseconds, as MPRIS counts time, while the player counts milliseconds.
    void onSeeked(qlonglong position) { seeks << position; }
    void onLyricLine(const QString& line) { lyricLines << line; }
};

// A call made from a connection of its own, as another program makes it,
// while this process goes on serving the bus; the reply and how long it took.
struct TimedReply {
    QDBusMessage reply;
    // Stays -1 until a call has been timed, which no real duration can be.
    qint64 ms = -1;
};
TimedReply callAsAnotherProgram(const QString& interface, const QString& method,
                                const QVariantList& arguments)
{
    // A connection of its own makes the call pass through the bus and be served by the event loop,
    // as it would be for another program.
    QDBusConnection other =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("caller"));
    QDBusMessage call = QDBusMessage::createMethodCall(
        MprisService::kServiceName, MprisService::kObjectPath, interface, method);
    call.setArguments(arguments);
    QElapsedTimer timer;
    // Started after connecting, so the time covers the call and its answer but not the setup of
    // the connection.
    timer.start();
    // The call's own timeout is longer than the loop's 10 s limit below. If that limit ends the
    // wait, the reply is an invalid message and the callers' check of its type fails.
    QDBusPendingCallWatcher watcher(other.asyncCall(call, 25000));
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    // If the answer is already in, there is nothing to wait for.
    if (!watcher.isFinished())
        loop.exec();
    TimedReply result{watcher.reply(), timer.elapsed()};
    QDBusConnection::disconnectFromBus(QStringLiteral("caller"));
    return result;
}

// A map nested in a D-Bus variant arrives as a QDBusArgument still to be unpacked, so toMap()
// would give an empty map.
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
        // Stops the run here with a hint, instead of letting each test fail for want of a bus.
        QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
    }

    void playerctlDrivesThePlayer()
    {
        BusRig rig;
        {
            // Title, artist and album come from the tag.
            const QByteArray name = QFile::encodeName(rig.track("01 Morning.mp3"));
            TagLib::MPEG::File file(name.constData());
            TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
            tag->setArtist(TagLib::String("Orvel Band"));
            tag->setTitle(TagLib::String("Morning"));
            tag->setAlbum(TagLib::String("Dawn"));
            tag->setTrack(7);
            QVERIFY(file.save());
        }
        rig.player.scanFolder(rig.album);
        QVERIFY(playerctl({QStringLiteral("-l")}).isEmpty() ||
                playerctl({QStringLiteral("status")}) == QLatin1String("Stopped"));
        QCOMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Stopped"));
        playerctl({QStringLiteral("play")});
        QCOMPARE(rig.playing(), QStringLiteral("01 Morning"));
        QCOMPARE(playerctl({QStringLiteral("status")}), QStringLiteral("Playing"));
        QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("--format"),
                            QStringLiteral("{{title}}|{{mpris:length}}|{{xesam:url}}")}),
                 QStringLiteral("Morning|3000000|") + // the tag's title, not the file's name
                     QUrl::fromLocalFile(rig.track("01 Morning.mp3")).toString(QUrl::FullyEncoded));
        // Timed, for a desktop lyrics widget that follows Position.
        QVERIFY(playerctl({QStringLiteral("metadata"), QStringLiteral("xesam:asText")})
                    .startsWith(QStringLiteral("[00:00.50]晨光 morning\n[00:01.20]second line\n")));
        QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("--format"),
                            QStringLiteral("{{artist}}|{{album}}|{{xesam:trackNumber}}")}),
                 QStringLiteral("Orvel Band|Dawn|7"));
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

    // Shuffle and repeat one, as a client sets them: next walks the shuffled
    // order, previous goes back through what played, and the Can* follow.
    // Each track's cover as a file:// URL to the copy in the cache, named by
    // its bytes' hash; sent empty for a track that has none (a client keeps
    // the last one when the key is only left out); a cover.jpg added shows
    // from the next track on.
    void theCoverGoesToMediaControls()
    {
        BusRig rig;
        const auto jpeg = [](QColor colour) {
            QImage image(64, 64, QImage::Format_RGB32);
            image.fill(colour);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "JPG");
            return bytes;
        };
        const QByteArray red = jpeg(Qt::red);
        {
            const QByteArray name = QFile::encodeName(rig.track("01 Morning.mp3"));
            TagLib::MPEG::File file(name.constData());
            auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
            frame->setPicture(TagLib::ByteVector(red.constData(), uint(red.size())));
            file.ID3v2Tag(true)->addFrame(frame);
            QVERIFY(file.save());
        }
        const QString cache = rig.dir.path() + QStringLiteral("/covers");
        Covers covers(cache);
        followPlay(covers, rig.player);
        rig.service.showCovers(&covers);
        Observer observer;
        rig.player.scanFolder(rig.album);
        playerctl({QStringLiteral("play")});
        const auto artUrl = [] {
            return playerctl({QStringLiteral("metadata"), QStringLiteral("mpris:artUrl")});
        };
        QTRY_VERIFY(!artUrl().isEmpty());
        const QString copy = QUrl(artUrl()).toLocalFile();
        QCOMPARE(copy, cache + u'/' + CoverDiskCache::hashOf(red) + QStringLiteral(".jpg"));
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), red);

        observer.playerChanges.clear();
        playerctl({QStringLiteral("next")});
        QTRY_VERIFY(observer.told(QStringLiteral("Metadata")).isValid());
        QTRY_COMPARE(demarshalled(observer.told(QStringLiteral("Metadata")))
                         .value(QStringLiteral("xesam:title"))
                         .toString(),
                     QStringLiteral("02 Noon"));
        QTest::qWait(300); // what covers find is told by then
        const QVariantMap told = demarshalled(observer.told(QStringLiteral("Metadata")));
        QVERIFY(told.contains(QStringLiteral("mpris:artUrl")));
        QCOMPARE(told.value(QStringLiteral("mpris:artUrl")).toString(), QString());

        const QByteArray blue = jpeg(Qt::blue);
        QFile beside(rig.album + QStringLiteral("/cover.jpg"));
        QVERIFY(beside.open(QIODevice::WriteOnly) && beside.write(blue) == blue.size());
        beside.close();
        playerctl({QStringLiteral("next")});
        QTRY_COMPARE(QUrl(artUrl()).toLocalFile(),
                     cache + u'/' + CoverDiskCache::hashOf(blue) + QStringLiteral(".jpg"));
        // The tag's own picture goes before the one beside it.
        playerctl({QStringLiteral("previous")});
        playerctl({QStringLiteral("previous")});
        QTRY_COMPARE(QUrl(artUrl()).toLocalFile(), copy);
    }

    void shuffleAndRepeatOneFromAClient()
    {
        BusRig rig;
        QDBusInterface mpris(MprisService::kServiceName, MprisService::kObjectPath,
                             QStringLiteral("org.mpris.MediaPlayer2.Player"));
        for (const char* name : {"04 Dusk.mp3", "05 Late.mp3", "06 Small Hours.mp3"})
            QVERIFY(QFile::copy(rig.track("01 Morning.mp3"), rig.track(name)));
        rig.player.scanFolder(rig.album);
        rig.player.play();
        playerctl({QStringLiteral("shuffle"), QStringLiteral("On")});
        QCOMPARE(rig.player.shuffle(), ShuffleMode::Tracks);
        QCOMPARE(playerctl({QStringLiteral("shuffle")}), QStringLiteral("On"));
        // What plays stays, first in the shuffled order; the rest follows it.
        QCOMPARE(rig.playing(), QStringLiteral("01 Morning"));
        QCOMPARE(rig.player.queue().current(), 0);
        QStringList heard{rig.playing()};
        for (int step = 1; step < 6; ++step) {
            playerctl({QStringLiteral("next")});
            QCOMPARE(rig.playing(), rig.player.queue().trackAt(step).title);
            heard << rig.playing();
        }
        QStringList sorted = heard;
        sorted.sort();
        QCOMPARE(sorted,
                 (QStringList{QStringLiteral("01 Morning"), QStringLiteral("02 Noon"),
                              QStringLiteral("03 Night"), QStringLiteral("04 Dusk"),
                              QStringLiteral("05 Late"), QStringLiteral("06 Small Hours")}));
        QCOMPARE(mpris.property("CanGoNext").toBool(), false); // the end, repeat off
        playerctl({QStringLiteral("previous")});
        playerctl({QStringLiteral("previous")});
        QCOMPARE(rig.playing(), heard[3]);
        QCOMPARE(mpris.property("CanGoPrevious").toBool(), true);

        playerctl({QStringLiteral("loop"), QStringLiteral("Track")});
        QCOMPARE(rig.player.repeatMode(), RepeatMode::One);
        QCOMPARE(playerctl({QStringLiteral("loop")}), QStringLiteral("Track"));
        QSignalSpy joined(rig.player.device(), &MediaPlayer::joined);
        rig.playToEnd(); // the same track again, joined without a gap
        QCOMPARE(joined.size(), 1);
        QCOMPARE(rig.playing(), heard[3]);
        QVERIFY(rig.player.position() <= 1);
        playerctl({QStringLiteral("shuffle"), QStringLiteral("Off")});
        QCOMPARE(rig.player.shuffle(), ShuffleMode::Off);
        QCOMPARE(rig.player.queue().trackAt(rig.player.queue().current()).title, heard[3]);
        playerctl({QStringLiteral("loop"), QStringLiteral("None")});
        QCOMPARE(rig.player.repeatMode(), RepeatMode::Off);
        QCOMPARE(rig.errors.size() + rig.notices.size(), 0);
    }

    // A cue sheet's track is a track of its own to MPRIS clients: its
    // title, number, artist, album and length, its position counted from
    // its own start, a seek within it.
    void aCueSheetsTrackIsATrack()
    {
        BusRig rig;
        QTemporaryDir dir;
        QProcess sox;
        sox.start(QStringLiteral("sox"),
                  {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                   QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                   QStringLiteral("16"), dir.filePath(QStringLiteral("album.wav")),
                   QStringLiteral("synth"), QStringLiteral("4"), QStringLiteral("sine"),
                   QStringLiteral("440")});
        QVERIFY(sox.waitForFinished(30000) && sox.exitCode() == 0);
        QFile sheet(dir.filePath(QStringLiteral("album.cue")));
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        sheet.write("PERFORMER \"Orvel Band\"\nTITLE \"Dawn\"\nFILE \"album.wav\" WAVE\n"
                    "TRACK 01 AUDIO\nTITLE \"First\"\nINDEX 01 00:00:00\n"
                    "TRACK 02 AUDIO\nTITLE \"Second\"\nINDEX 01 00:01:00\n");
        sheet.close();
        rig.player.scanFolder(dir.path());
        selectNext(rig.player);
        playerctl({QStringLiteral("play")});
        QCOMPARE(rig.playing(), QStringLiteral("Second"));
        QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("--format"),
                            QStringLiteral("{{title}}|{{xesam:trackNumber}}|{{artist}}|{{album}}|"
                                           "{{mpris:length}}|{{mpris:trackid}}")}),
                 QStringLiteral("Second|2|Orvel Band|Dawn|3000000|'/org/orvel/Orvel/Track/2'"));
        rig.output->advance(500);
        QVERIFY(qAbs(playerctl({QStringLiteral("position")}).toDouble() - 0.5) < 0.05);
        playerctl({QStringLiteral("position"), QStringLiteral("2.5")});
        QCOMPARE(rig.player.position(), qint64(2500));
        playerctl({QStringLiteral("previous")});
        QCOMPARE(playerctl({QStringLiteral("metadata"), QStringLiteral("--format"),
                            QStringLiteral("{{title}}|{{mpris:length}}|{{mpris:trackid}}")}),
                 QStringLiteral("First|1000000|'/org/orvel/Orvel/Track/1'"));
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
        QTRY_VERIFY(!observer.lyricLines.isEmpty());
        QCOMPARE(observer.lyricLines.last(), QStringLiteral("second line"));
        rig.player.setRepeat(true);
        QTRY_COMPARE(observer.told(QStringLiteral("LoopStatus")).toString(),
                     QStringLiteral("Playlist"));
        rig.player.setShuffle(ShuffleMode::Albums);
        QTRY_COMPARE(observer.told(QStringLiteral("Shuffle")).toBool(), true);
        rig.player.setRepeatMode(RepeatMode::One);
        QTRY_COMPARE(observer.told(QStringLiteral("LoopStatus")).toString(),
                     QStringLiteral("Track"));
        rig.player.setShuffle(ShuffleMode::Off);
        rig.player.setRepeat(true);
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
        mpris.setProperty("LoopStatus", QStringLiteral("Sometimes")); // no such status
        QCOMPARE(rig.player.repeatMode(), RepeatMode::Off);
        // Volume: the window's levels 0 to 99 (its keys stop at 99), the
        // nearest one; what is no level changes nothing.
        const auto setVolume = [&](double volume) {
            mpris.setProperty("Volume", volume);
            return rig.volume.volume();
        };
        QCOMPARE(setVolume(0.5), 50);
        QCOMPARE(setVolume(1.0), 99);
        QCOMPARE(setVolume(2.0), 99);
        QCOMPARE(setVolume(0.0), 0);
        QCOMPARE(setVolume(0.333), 33);
        QCOMPARE(setVolume(std::nan("")), 33);
        QCOMPARE(mpris.property("Rate").toDouble(), 1.0);

        QDBusInterface root(MprisService::kServiceName, MprisService::kObjectPath,
                            QStringLiteral("org.mpris.MediaPlayer2"));
        QCOMPARE(root.property("Identity").toString(), QStringLiteral("Orvel"));
        QCOMPARE(root.property("DesktopEntry").toString(), QStringLiteral("orvel"));
        QCOMPARE(root.property("SupportedMimeTypes").toStringList(),
                 (QStringList{QStringLiteral("audio/mpeg"), QStringLiteral("audio/flac"),
                              QStringLiteral("audio/ogg"), QStringLiteral("audio/x-vorbis+ogg"),
                              QStringLiteral("audio/x-opus+ogg"), QStringLiteral("audio/x-wav"),
                              QStringLiteral("audio/mp4"), QStringLiteral("audio/x-m4a"),
                              QStringLiteral("audio/aac"), QStringLiteral("audio/x-wavpack"),
                              QStringLiteral("audio/x-ape")}));
        root.call(QStringLiteral("Raise"));
        root.call(QStringLiteral("Quit"));
        QCOMPARE(rig.raised, 1);
        QCOMPARE(rig.quit, 1);
    }

    // Next and previous say where they lead nowhere: at the last track and
    // the first with repeat off, never with it on; clients are told.
    void theEndsOfTheFolderCannotBeStepped()
    {
        BusRig rig;
        Observer observer;
        QDBusInterface mpris(MprisService::kServiceName, MprisService::kObjectPath,
                             QStringLiteral("org.mpris.MediaPlayer2.Player"));
        const auto can = [&] {
            return QStringLiteral("%1 %2")
                .arg(mpris.property("CanGoPrevious").toBool())
                .arg(mpris.property("CanGoNext").toBool());
        };
        rig.player.scanFolder(rig.album);
        QCOMPARE(can(), QStringLiteral("0 1")); // the first title, not played yet
        rig.player.play();
        QCOMPARE(can(), QStringLiteral("0 1"));
        rig.player.next();
        QCOMPARE(can(), QStringLiteral("1 1"));
        rig.player.next();
        QCOMPARE(rig.playing(), QStringLiteral("03 Night"));
        QCOMPARE(can(), QStringLiteral("1 0"));
        QTRY_COMPARE(observer.told(QStringLiteral("CanGoNext")), QVariant(false));
        mpris.call(QStringLiteral("Next")); // no effect, as told
        QCOMPARE(rig.playing(), QStringLiteral("03 Night"));
        rig.player.setRepeat(true);
        QCOMPARE(can(), QStringLiteral("1 1"));
        QTRY_COMPARE(observer.told(QStringLiteral("CanGoNext")), QVariant(true));
        rig.player.previous();
        rig.player.previous();
        QCOMPARE(rig.playing(), QStringLiteral("01 Morning"));
        QCOMPARE(can(), QStringLiteral("1 1"));
        rig.player.setRepeat(false);
        QCOMPARE(can(), QStringLiteral("0 1"));
        rig.player.stop(); // stopped, a step still starts from the track played last
        QCOMPARE(can(), QStringLiteral("0 1"));
    }

    void openUriAndOpenPlayWhatTheyAreGiven()
    {
        BusRig rig;
        QDBusInterface mpris(MprisService::kServiceName, MprisService::kObjectPath,
                             QStringLiteral("org.mpris.MediaPlayer2.Player"));
        mpris.call(QStringLiteral("OpenUri"),
                   QUrl::fromLocalFile(rig.track("02 Noon.mp3")).toString());
        QCOMPARE(rig.playing(), QStringLiteral("02 Noon"));
        // Opening one file loads its whole folder: three files are listed, and the one asked for
        // is playing.
        QCOMPARE(rig.player.fileCount(), 3);
        QCOMPARE(rig.player.currentDir(), rig.album);
        // An address that is not a local file is refused, and the current track plays on.
        mpris.call(QStringLiteral("OpenUri"), QStringLiteral("http://example.invalid/x.mp3"));
        QCOMPARE(rig.playing(), QStringLiteral("02 Noon"));

        QDBusInterface orvel(MprisService::kServiceName, MprisService::kObjectPath,
                             QStringLiteral("org.orvel.Orvel"));
        // A folder starts with its first track, so playback moves from 02 Noon back to 01 Morning.
        const QDBusReply<bool> folder = orvel.call(QStringLiteral("Open"), rig.album);
        QVERIFY(folder.value());
        QCOMPARE(rig.playing(), QStringLiteral("01 Morning"));
        // The count is 1 after two OpenUri calls and one Open, so Open brings the window up and
        // OpenUri does not.
        QCOMPARE(rig.raised, 1);
        const QDBusReply<bool> nothing =
            orvel.call(QStringLiteral("Open"), rig.track("01 Morning.lrc"));
        // A refusal comes as a D-Bus error and not as the value false, so the reply is checked
        // with isValid().
        QVERIFY(!nothing.isValid());
        QCOMPARE(nothing.error().type(), QDBusError::InvalidArgs);
        QCOMPARE(rig.playing(), QStringLiteral("01 Morning"));
    }

    // A call from the bus that cannot be carried out answers at once with an
    // error for its argument, shows the reason in the window as a notice
    // (never the error box, which would hold the call), and leaves what
    // plays and the playlist as they were.
    void failingCallsAnswerAtOnce_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("argument"); // %1: the album folder
        const QString player = QStringLiteral("org.mpris.MediaPlayer2.Player");
        const QString orvel = QStringLiteral("org.orvel.Orvel");
        QTest::newRow("OpenUri, no MP3 inside")
            << player << QStringLiteral("OpenUri") << QStringLiteral("file://%1/bad.mp3");
        QTest::newRow("OpenUri, another host") << player << QStringLiteral("OpenUri")
                                               << QStringLiteral("file://otherhost%1/02 Noon.mp3");
        QTest::newRow("OpenUri, gone")
            << player << QStringLiteral("OpenUri") << QStringLiteral("file://%1/gone.mp3");
        QTest::newRow("Open, no MP3 inside")
            << orvel << QStringLiteral("Open") << QStringLiteral("%1/bad.mp3");
        QTest::newRow("Open, lyrics")
            << orvel << QStringLiteral("Open") << QStringLiteral("%1/01 Morning.lrc");
    }
    void failingCallsAnswerAtOnce()
    {
        QFETCH(QString, interface);
        QFETCH(QString, method);
        QFETCH(QString, argument);
        BusRig rig;
        QFile::copy(testData("random.mp3"), rig.track("bad.mp3"));
        QFile lyrics(rig.track("01 Morning.lrc"));
        QVERIFY(lyrics.open(QIODevice::WriteOnly));
        lyrics.write("[00:00.50]morning\n");
        lyrics.close();
        rig.player.openFolder(rig.album);
        rig.player.play();
        QCOMPARE(rig.playing(), QStringLiteral("01 Morning"));
        const int count = rig.player.fileCount();

        const TimedReply answer =
            callAsAnotherProgram(interface, method, {argument.arg(rig.album)});
        qInfo("%s answered in %lld ms", qPrintable(method), answer.ms);
        QCOMPARE(answer.reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(answer.reply.errorName(),
                 QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
        // 100 ms is the promise; a loaded machine gets half again.
        QVERIFY2(answer.ms < 150, qPrintable(QString::number(answer.ms)));
        QVERIFY(rig.errors.isEmpty());
        QCOMPARE(rig.notices.size(), 1);
        QCOMPARE(rig.notices[0][0].toString(), answer.reply.errorMessage());
        QCOMPARE(rig.playing(), QStringLiteral("01 Morning"));
        QCOMPARE(rig.player.fileCount(), count);
        QCOMPARE(rig.player.currentDir(), rig.album);
    }

    // Play of a track that does not play: the call is answered at once, the
    // reason shows as a notice, and no error box waits for the user.
    // A first track that cannot play, started from the desktop (Play, or
    // PlayPause as the media key sends it): said as a notice, and the next
    // track that plays starts, as the end of a track steps over it.
    void aTrackThatDoesNotPlayIsANotice_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("Play") << QStringLiteral("Play");
        QTest::newRow("PlayPause") << QStringLiteral("PlayPause");
    }
    void aTrackThatDoesNotPlayIsANotice()
    {
        QFETCH(QString, method);
        BusRig rig;
        rig.player.scanFolder(rig.album);
        rig.spoil("01 Morning.mp3");
        const TimedReply answer =
            callAsAnotherProgram(QStringLiteral("org.mpris.MediaPlayer2.Player"), method, {});
        QCOMPARE(answer.reply.type(), QDBusMessage::ReplyMessage);
        QVERIFY2(answer.ms < 150, qPrintable(QString::number(answer.ms)));
        QVERIFY(rig.errors.isEmpty());
        QCOMPARE(rig.notices.size(), 1);
        QVERIFY(rig.player.isPlaying());
        QCOMPARE(rig.playing(), QStringLiteral("02 Noon"));
        // The same command from the window is the user's own: the error box.
        rig.player.stop();
        rig.player.scanFolder(rig.album);
        rig.player.play();
        QCOMPARE(rig.errors.size(), 1);
        QVERIFY(!rig.player.isPlaying());
    }

    // A copy that holds the name with nothing behind it (or that never
    // answers): a second launch waits its patience out and says so.
    void aNameWithNoPlayerBehindIt()
    {
        // Owns the service name but registers no object, so the name is taken and no player
        // answers under it.
        QDBusConnection holder =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("holder"));
        QVERIFY(holder.interface()->registerService(MprisService::kServiceName).isValid());
        QElapsedTimer timer;
        timer.start();
        QString refusal;
        QCOMPARE(claimOrHandOver(QString(), &refusal), Launch::NotAnswering);
        const qint64 waited = timer.elapsed();
        // The wait should be about 3 s. The lower bound shows that the launch does not give up
        // early, the upper one leaves 1.5 s for a slow machine.
        QVERIFY2(waited >= 2900 && waited < 4500, qPrintable(QString::number(waited)));
        // The name has to be given back, or a later claim on this bus would meet the same empty
        // holder.
        holder.interface()->unregisterService(MprisService::kServiceName);
        QDBusConnection::disconnectFromBus(QStringLiteral("holder"));
    }
};

QTEST_GUILESS_MAIN(TestMpris)
#include "tst_mpris.moc"
