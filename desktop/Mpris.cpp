#include "Mpris.h"

#include "base/LocalPath.h"
#include "base/PathText.h"
#include "playback/Player.h"
#include "playlist/PlaylistTable.h"
#include "volume/VolumeControl.h"

#include <QDBusMessage>
#include <QDBusMetaType>

#include <cmath>

namespace
{
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kOrvelInterface = QStringLiteral("org.orvel.Orvel");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
// The highest level of the volume keys.
constexpr int kTopLevel = 99;

qlonglong Micro(qint64 ms)
{
    return qlonglong(ms) * 1000;
}
} // namespace

MprisService::MprisService(Player& player, TssVolumeController* volume, std::function<void()> raise,
                           std::function<void()> quit, QObject* parent)
    : QObject(parent), player_(player), volume_(volume), raise_(std::move(raise)),
      quit_(std::move(quit))
{
    new MprisRootAdaptor(this);
    auto* playerAdaptor = new MprisPlayerAdaptor(this);
    auto* orvelAdaptor = new OrvelAdaptor(this);
    const auto announce = [this] { Announce(); };
    connect(&player_, &Player::stateChanged, this, announce);
    connect(&player_, &Player::trackChanged, this, announce);
    connect(&player_, &Player::selectionChanged, this, announce);
    connect(&player_, &Player::rowChanged, this, announce);
    connect(&player_, &Player::repeatChanged, this, announce);
    connect(&player_, &Player::seeked, playerAdaptor,
            [playerAdaptor](qint64 ms) { emit playerAdaptor->Seeked(Micro(ms)); });
    connect(&player_, &Player::lyricLineChanged, this, [this, orvelAdaptor](const QString& line) {
        Announce();
        emit orvelAdaptor->LyricLineChanged(line);
    });
    if (volume_)
        connect(volume_, &TssVolumeController::Changed, this, announce);
}

bool MprisService::Register(QDBusConnection connection)
{
    if (!connection.isConnected() ||
        !connection.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors))
        return false;
    connection_ = connection;
    toldPlayer_ = PlayerProperties();
    toldOrvel_ = OrvelProperties();
    return true;
}

void MprisService::Raise() const
{
    if (raise_)
        raise_();
}

void MprisService::Quit() const
{
    if (quit_)
        quit_();
}

QDBusObjectPath MprisService::TrackId() const
{
    const int row = player_.RecNo();
    if (row <= 0 || player_.Device() == nullptr || player_.Device()->FileName().isEmpty())
        return QDBusObjectPath(kNoTrack);
    return QDBusObjectPath(QStringLiteral("/org/orvel/Orvel/Track/") + QString::number(row));
}

QVariantMap MprisService::Metadata() const
{
    // What plays, or else what play would start.
    const bool started = player_.State() != PlayState::Stopped && !player_.CurrentFile().isEmpty();
    const QString path = started ? player_.CurrentFile()
                                 : (player_.Device() ? player_.Device()->FileName() : QString());
    if (path.isEmpty())
        return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(kNoTrack))}};
    QVariantMap metadata{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(TrackId())},
        {QStringLiteral("xesam:title"), TrackTitle(path)},
        {QStringLiteral("xesam:url"), FileUrlFor(path)},
    };
    if (started && player_.Length() > 0)
        metadata.insert(QStringLiteral("mpris:length"), Micro(player_.Length()));
    const QString lyrics = started ? player_.LyricsText() : QString();
    if (!lyrics.isEmpty())
        metadata.insert(QStringLiteral("xesam:asText"), lyrics);
    return metadata;
}

QVariantMap MprisService::PlayerProperties() const
{
    // Position is left out: clients ask for it, and Seeked tells of jumps.
    const auto* adaptor = findChild<MprisPlayerAdaptor*>();
    return {
        {QStringLiteral("PlaybackStatus"), adaptor->PlaybackStatus()},
        {QStringLiteral("LoopStatus"), adaptor->LoopStatus()},
        {QStringLiteral("Metadata"), Metadata()},
        {QStringLiteral("Volume"), adaptor->Volume()},
        {QStringLiteral("CanGoNext"), adaptor->CanGoNext()},
        {QStringLiteral("CanGoPrevious"), adaptor->CanGoPrevious()},
        {QStringLiteral("CanPlay"), adaptor->CanPlay()},
        {QStringLiteral("CanPause"), adaptor->CanPause()},
        {QStringLiteral("CanSeek"), adaptor->CanSeek()},
    };
}

QVariantMap MprisService::OrvelProperties() const
{
    return {{QStringLiteral("LyricLine"), player_.LyricLine()}};
}

void MprisService::Announce()
{
    if (!connection_.isConnected())
        return;
    AnnounceInterface(kPlayerInterface, PlayerProperties(), &toldPlayer_);
    AnnounceInterface(kOrvelInterface, OrvelProperties(), &toldOrvel_);
}

void MprisService::AnnounceInterface(const QString& interface, const QVariantMap& now,
                                     QVariantMap* told)
{
    QVariantMap changed;
    for (auto it = now.begin(); it != now.end(); ++it) {
        if (told->value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    if (changed.isEmpty())
        return;
    *told = now;
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    signal << interface << changed << QStringList();
    connection_.send(signal);
}

MprisRootAdaptor::MprisRootAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service)
{
}

void MprisRootAdaptor::Raise()
{
    service_->Raise();
}

void MprisRootAdaptor::Quit()
{
    service_->Quit();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service)
{
}

QString MprisPlayerAdaptor::PlaybackStatus() const
{
    switch (service_->Core().State()) {
    case PlayState::Playing:
        return QStringLiteral("Playing");
    case PlayState::Paused:
        return QStringLiteral("Paused");
    case PlayState::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

QString MprisPlayerAdaptor::LoopStatus() const
{
    return service_->Core().IsRepeatOn() ? QStringLiteral("Playlist") : QStringLiteral("None");
}

void MprisPlayerAdaptor::SetLoopStatus(const QString& status)
{
    // Repeating one track is not a mode of this player: "Track" has no effect.
    if (status == QLatin1String("None"))
        service_->Core().SetRepeat(false);
    else if (status == QLatin1String("Playlist"))
        service_->Core().SetRepeat(true);
}

double MprisPlayerAdaptor::Volume() const
{
    return service_->Volume() ? service_->Volume()->Volume() / 100.0 : 0.0;
}

void MprisPlayerAdaptor::SetVolume(double volume)
{
    if (!service_->Volume() || std::isnan(volume))
        return;
    const int level = int(std::lround(qBound(0.0, volume, 1.0) * 100.0));
    service_->Volume()->SetVolume(qMin(level, kTopLevel));
    emit service_->Volume()->Changed();
}

qlonglong MprisPlayerAdaptor::Position() const
{
    return service_->Core().State() == PlayState::Stopped ? 0 : Micro(service_->Core().Position());
}

bool MprisPlayerAdaptor::CanGoNext() const
{
    return service_->Core().FileCount() > 0;
}

bool MprisPlayerAdaptor::CanPlay() const
{
    const Player& core = service_->Core();
    return core.State() == PlayState::Paused ||
           (core.Device() && PathExists(core.Device()->FileName()));
}

bool MprisPlayerAdaptor::CanPause() const
{
    return service_->Core().State() != PlayState::Stopped;
}

void MprisPlayerAdaptor::Play()
{
    Player& core = service_->Core();
    if (core.State() == PlayState::Paused)
        core.Pause(); // resumes
    else if (core.State() == PlayState::Stopped)
        core.Play();
}

void MprisPlayerAdaptor::Pause()
{
    if (service_->Core().State() == PlayState::Playing)
        service_->Core().Pause();
}

void MprisPlayerAdaptor::PlayPause()
{
    Player& core = service_->Core();
    if (core.State() == PlayState::Stopped)
        core.Play();
    else
        core.Pause();
}

void MprisPlayerAdaptor::Stop()
{
    service_->Core().Stop();
}

void MprisPlayerAdaptor::Next()
{
    service_->Core().Next();
}

void MprisPlayerAdaptor::Previous()
{
    service_->Core().Previous();
}

void MprisPlayerAdaptor::Seek(qlonglong offset)
{
    Player& core = service_->Core();
    if (core.State() == PlayState::Stopped)
        return;
    const qint64 target = core.Position() + offset / 1000;
    if (target >= core.Length())
        core.Next(); // MPRIS: a seek past the end acts as Next
    else
        core.SeekTo(qMax<qint64>(0, target));
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& track, qlonglong position)
{
    Player& core = service_->Core();
    if (core.State() == PlayState::Stopped || track != service_->TrackId() || position < 0 ||
        position / 1000 > core.Length())
        return;
    core.SeekTo(position / 1000);
}

void MprisPlayerAdaptor::OpenUri(const QString& uri)
{
    const QString path = PathFromFileUrl(uri);
    if (!path.isEmpty())
        service_->Core().OpenFile(path);
}

OrvelAdaptor::OrvelAdaptor(MprisService* service) : QDBusAbstractAdaptor(service), service_(service)
{
}

QString OrvelAdaptor::LyricLine() const
{
    return service_->Core().LyricLine();
}

bool OrvelAdaptor::Open(const QString& path)
{
    // A name that is not UTF-8 cannot travel as a D-Bus string: it comes
    // as a file URL.
    const QString local = path.startsWith(QLatin1String("file:")) ? PathFromFileUrl(path) : path;
    const bool opened = !local.isEmpty() && service_->Core().Open(local);
    service_->Raise();
    return opened;
}
