// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mpris.h"

#include "base/LocalPath.h"
#include "base/PathText.h"
#include "covers/Covers.h"
#include "playback/Player.h"
#include "volume/VolumeControl.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>

#include <cmath>
#include <ctime>

namespace
{
// Puts the player on the session bus by translating between it and three D-Bus adaptors on one
// object. Client calls enter through an adaptor, which drives the core or hands raising, quitting
// and refusals to the service. In the other direction the player's change signals lead to
// announce(), which compares the properties with those last told and sends the differences; jumps
// and lyric lines also have signals of their own. Until registerOn() has succeeded, announce()
// sends nothing.
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kOrvelInterface = QStringLiteral("org.orvel.Orvel");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
// The highest level of the volume keys.
constexpr int kTopLevel = 99;

// MPRIS counts time in microseconds, the player in milliseconds: 1500 becomes 1500000.
qlonglong micro(qint64 ms)
{
    return qlonglong(ms) * 1000;
}
} // namespace

qlonglong steadyClockNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 12 s and 345 ns give 12000000345.
    return qlonglong(now.tv_sec) * 1000000000 + now.tv_nsec;
}

MprisService::MprisService(Player& player, VolumeControl* volume, std::function<void()> raise,
                           std::function<void()> quit, QObject* parent)
    : QObject(parent), player_(player), volume_(volume), raise_(std::move(raise)),
      quit_(std::move(quit))
{
    // The adaptors are children of this object: registering with ExportAdaptors finds them there,
    // playerProperties() looks one up the same way, and they are deleted with it.
    new MprisRootAdaptor(this);
    auto* playerAdaptor = new MprisPlayerAdaptor(this);
    auto* orvelAdaptor = new OrvelAdaptor(this);
    const auto tell = [this] { announce(); };
    connect(&player_, &Player::stateChanged, this, tell);
    connect(&player_, &Player::trackChanged, this, tell);
    connect(&player_, &Player::selectionChanged, this, tell);
    connect(&player_, &Player::rowChanged, this, tell);
    connect(&player_, &Player::repeatModeChanged, this, tell);
    connect(&player_, &Player::shuffleChanged, this, tell);
    connect(&player_, &Player::queueChanged, this, tell);
    connect(&player_, &Player::lyricsChanged, this, tell);
    connect(&player_, &Player::seeked, playerAdaptor,
            [playerAdaptor](qint64 ms) { emit playerAdaptor->Seeked(micro(ms)); });
    // A new line is told twice: as a changed property through announce(), and as a signal that
    // carries the line itself.
    connect(&player_, &Player::lyricLineChanged, this, [this, orvelAdaptor](const QString& line) {
        announce();
        emit orvelAdaptor->LyricLineChanged(line);
    });
    if (volume_)
        connect(volume_, &VolumeControl::changed, this, tell);
}

void MprisService::showCovers(Covers* covers)
{
    // Kept as a plain pointer that metadata() reads later, so covers has to live as long as this
    // object uses it.
    covers_ = covers;
    connect(covers, &Covers::coverFileReady, this, &MprisService::announce);
    announce();
}

bool MprisService::registerOn(QDBusConnection connection)
{
    if (!connection.isConnected() ||
        !connection.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors))
        return false;
    // Set only once the object is registered, since announce() takes a connected connection_ as
    // its leave to send.
    connection_ = connection;
    // The present values count as told, so the first announcement holds only what changes from
    // here on; a client that joins reads the rest itself.
    toldPlayer_ = playerProperties();
    toldOrvel_ = orvelProperties();
    return true;
}

void MprisService::raiseWindow() const
{
    if (raise_)
        raise_();
}

void MprisService::quitPlayer() const
{
    if (quit_)
        quit_();
}

QDBusObjectPath MprisService::trackId() const
{
    // What plays, or else what play would start: by its record, so that a
    // shuffle or a move leaves its name as it is.
    const bool started = player_.state() != PlayState::Stopped && !player_.currentFile().isEmpty();
    const TrackId id = started ? player_.currentId() : player_.trackToPlayId();
    if (id == kNoTrackId || player_.device() == nullptr || player_.device()->fileName().isEmpty())
        return QDBusObjectPath(kNoTrack);
    // Record 0 is named /org/orvel/Orvel/Track/1. SetPosition() compares a client's path with this
    // one, so Metadata and that check have to get it from the same place.
    return QDBusObjectPath(QStringLiteral("/org/orvel/Orvel/Track/") + QString::number(id + 1));
}

QVariantMap MprisService::metadata() const
{
    // What plays, or else what play would start.
    const bool started = player_.state() != PlayState::Stopped && !player_.currentFile().isEmpty();
    const TrackId id = started ? player_.currentId() : player_.trackToPlayId();
    const Track& track = player_.trackOf(id);
    const QString path = track.span.path;
    // An empty path means there is no track: the map then holds nothing but MPRIS's NoTrack id.
    if (path.isEmpty())
        return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(kNoTrack))}};
    QVariantMap metadata{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId())},
        {QStringLiteral("xesam:title"), player_.titleOf(id)},
        {QStringLiteral("xesam:url"), fileUrlFor(path)},
    };
    if (covers_) {
        // Sent empty when there is none: a client keeps the last cover when
        // the key is only left out.
        const std::optional<QString> file = covers_->coverFile(track.key);
        metadata.insert(QStringLiteral("mpris:artUrl"),
                        file && !file->isEmpty() ? fileUrlFor(*file) : QString());
    }
    // A number of zero or less is left out rather than sent as a track number.
    if (const int number = started ? player_.currentTrackNumber() : track.number; number > 0)
        metadata.insert(QStringLiteral("xesam:trackNumber"), number);
    if (started && player_.length() > 0)
        metadata.insert(QStringLiteral("mpris:length"), micro(player_.length()));
    // The lyrics and tags below are those of the track under way, so a track that play would only
    // start is described without them.
    if (!started)
        return metadata;
    // Timed, so that a desktop lyrics widget can follow Position.
    const QString lyrics = player_.lyrics().timedText();
    if (!lyrics.isEmpty())
        metadata.insert(QStringLiteral("xesam:asText"), lyrics);
    const LyricsQuery& tags = player_.lyrics().track();
    // The artist is sent only when it was read from a tag. MPRIS wants a list of names here, even
    // for one.
    if (tags.fromTag)
        metadata.insert(QStringLiteral("xesam:artist"), QStringList{tags.artist});
    if (!tags.album.isEmpty())
        metadata.insert(QStringLiteral("xesam:album"), tags.album);
    return metadata;
}

QVariantMap MprisService::playerProperties() const
{
    // Position is left out: clients ask for it, and Seeked tells of jumps.
    const auto* adaptor = findChild<MprisPlayerAdaptor*>();
    // Read through the adaptor's own getters, so that what is announced and what a client reads
    // cannot drift apart. Rate and CanControl are constant and need no telling.
    return {
        {QStringLiteral("PlaybackStatus"), adaptor->PlaybackStatus()},
        {QStringLiteral("LoopStatus"), adaptor->LoopStatus()},
        {QStringLiteral("Shuffle"), adaptor->Shuffle()},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("Volume"), adaptor->Volume()},
        {QStringLiteral("CanGoNext"), adaptor->CanGoNext()},
        {QStringLiteral("CanGoPrevious"), adaptor->CanGoPrevious()},
        {QStringLiteral("CanPlay"), adaptor->CanPlay()},
        {QStringLiteral("CanPause"), adaptor->CanPause()},
        {QStringLiteral("CanSeek"), adaptor->CanSeek()},
    };
}

QVariantMap MprisService::orvelProperties() const
{
    return {{QStringLiteral("LyricLine"), player_.lyricLine()}};
}

void MprisService::announce()
{
    if (!connection_.isConnected())
        return;
    announceInterface(kPlayerInterface, playerProperties(), &toldPlayer_);
    announceInterface(kOrvelInterface, orvelProperties(), &toldOrvel_);
}

void MprisService::announceInterface(const QString& interface, const QVariantMap& now,
                                     QVariantMap* told)
{
    QVariantMap changed;
    for (auto it = now.begin(); it != now.end(); ++it) {
        // Metadata is compared as one value: when only the cover changes, the whole map is sent
        // again. A key not told before counts as changed.
        if (told->value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    if (changed.isEmpty())
        return;
    *told = now;
    QDBusMessage signal =
        QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // The last argument lists properties that are invalidated without a value; it is empty because
    // every changed one travels with its new value.
    signal << interface << changed << QStringList();
    connection_.send(signal);
}

void MprisService::refuseLate()
{
    // The sender waits no more: nothing is shown or done here.
    if (calledFromDBus())
        sendErrorReply(QDBusError::TimedOut, QStringLiteral("asked after its deadline"));
}

// Qt gives the context of a call to the object behind the adaptor, not to the adaptor itself, so
// the adaptors answer with errors through the service. Outside a D-Bus call only the window's
// message remains.
void MprisService::refuse(const QString& message)
{
    if (calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs, message);
    player_.tell(message);
}

MprisRootAdaptor::MprisRootAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service)
{
}

void MprisRootAdaptor::Raise()
{
    service_->raiseWindow();
}

void MprisRootAdaptor::Quit()
{
    service_->quitPlayer();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service)
{
}

QString MprisPlayerAdaptor::PlaybackStatus() const
{
    switch (service_->core().state()) {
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
    switch (service_->core().repeatMode()) {
    case RepeatMode::All:
        return QStringLiteral("Playlist");
    case RepeatMode::One:
        return QStringLiteral("Track");
    case RepeatMode::Off:
        break;
    }
    return QStringLiteral("None");
}

// Any other word changes nothing and raises no error.
void MprisPlayerAdaptor::SetLoopStatus(const QString& status)
{
    if (status == QLatin1String("None"))
        service_->core().setRepeatMode(RepeatMode::Off);
    else if (status == QLatin1String("Playlist"))
        service_->core().setRepeatMode(RepeatMode::All);
    else if (status == QLatin1String("Track"))
        service_->core().setRepeatMode(RepeatMode::One);
}

bool MprisPlayerAdaptor::Shuffle() const
{
    return service_->core().shuffle() != ShuffleMode::Off;
}

// The wish is compared as on or off, so setting true while albums are shuffled leaves that mode
// alone instead of switching to tracks.
void MprisPlayerAdaptor::SetShuffle(bool on)
{
    // On means tracks; albums, when chosen in the window, count as on too.
    if (on != Shuffle())
        service_->core().setShuffle(on ? ShuffleMode::Tracks : ShuffleMode::Off);
}

double MprisPlayerAdaptor::Volume() const
{
    // Level 50 reads as 0.5; without a volume control the answer is 0.
    return service_->volumeControl() ? service_->volumeControl()->volume() / 100.0 : 0.0;
}

void MprisPlayerAdaptor::SetVolume(double volume)
{
    // NaN lies in no range, and lround() has no defined result for it.
    if (!service_->volumeControl() || std::isnan(volume))
        return;
    // 0.256 becomes 26 and -0.5 becomes 0, while 1.0 becomes 100 and is then lowered to kTopLevel,
    // 99.
    const int level = int(std::lround(qBound(0.0, volume, 1.0) * 100.0));
    service_->volumeControl()->setVolume(qMin(level, kTopLevel));
    // Reaches announce() through the connection made in the constructor, so clients hear of the
    // new volume.
    emit service_->volumeControl()->changed();
}

qlonglong MprisPlayerAdaptor::Position() const
{
    return service_->core().state() == PlayState::Stopped ? 0 : micro(service_->core().position());
}

bool MprisPlayerAdaptor::CanGoNext() const
{
    return service_->core().canStep(+1);
}

bool MprisPlayerAdaptor::CanGoPrevious() const
{
    return service_->core().canStep(-1);
}

bool MprisPlayerAdaptor::CanPlay() const
{
    const Player& core = service_->core();
    // A paused track can resume without a look at the disk; in the other states the device's file
    // has to exist.
    return core.state() == PlayState::Paused ||
           (core.device() && pathExists(core.device()->fileName()));
}

bool MprisPlayerAdaptor::CanPause() const
{
    return service_->core().state() != PlayState::Stopped;
}

void MprisPlayerAdaptor::Play()
{
    // Needs its name: a named local lives until the method returns, so the core is called while it
    // exists, whereas an unnamed temporary would be gone before the next line. The other commands
    // hold one in the same way.
    const Player::DesktopCommand fromDesktop(service_->core());
    Player& core = service_->core();
    // pause() toggles, so a track that is already playing is left alone; otherwise a second Play
    // would pause it.
    if (core.state() == PlayState::Paused)
        core.pause(); // resumes
    else if (core.state() == PlayState::Stopped)
        core.play();
}

void MprisPlayerAdaptor::Pause()
{
    const Player::DesktopCommand fromDesktop(service_->core());
    // Without this test a Pause sent while paused would resume the track.
    if (service_->core().state() == PlayState::Playing)
        service_->core().pause();
}

void MprisPlayerAdaptor::PlayPause()
{
    const Player::DesktopCommand fromDesktop(service_->core());
    Player& core = service_->core();
    if (core.state() == PlayState::Stopped)
        core.play();
    else
        core.pause();
}

void MprisPlayerAdaptor::Stop()
{
    const Player::DesktopCommand fromDesktop(service_->core());
    service_->core().stop();
}

void MprisPlayerAdaptor::Next()
{
    const Player::DesktopCommand fromDesktop(service_->core());
    service_->core().next();
}

void MprisPlayerAdaptor::Previous()
{
    const Player::DesktopCommand fromDesktop(service_->core());
    service_->core().previous();
}

void MprisPlayerAdaptor::Seek(qlonglong offset)
{
    const Player::DesktopCommand fromDesktop(service_->core());
    Player& core = service_->core();
    if (core.state() == PlayState::Stopped)
        return;
    // offset is in microseconds and may be negative: at 60000 ms, -5000000 leads to 55000 ms, and
    // -90000000 to -30000, which is raised to 0 below.
    const qint64 target = core.position() + offset / 1000;
    if (target >= core.length())
        core.next(); // MPRIS: a seek past the end acts as Next
    else
        core.seekTo(qMax<qint64>(0, target));
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& track, qlonglong position)
{
    const Player::DesktopCommand fromDesktop(service_->core());
    Player& core = service_->core();
    // The track has to be the one Metadata names now, so a request meant for a track that has just
    // ended does not move its successor. A position out of range is ignored here, where Seek()
    // goes to the start or to the next track.
    if (core.state() == PlayState::Stopped || track != service_->trackId() || position < 0 ||
        position / 1000 > core.length())
        return;
    core.seekTo(position / 1000);
}

void MprisPlayerAdaptor::OpenUri(const QString& uri)
{
    const QString path = pathFromFileUrl(uri);
    QString reason;
    const Player::DesktopCommand fromDesktop(service_->core());
    // A URL that gives no local path never reaches openFile(); reason then stays empty, and the
    // general message quotes the URL as it came.
    if (path.isEmpty() || !service_->core().openFile(path, &reason))
        service_->refuse(
            reason.isEmpty()
                ? MprisService::tr("\"%1\" is no MP3, FLAC, Ogg or Opus file on this computer")
                      .arg(path.isEmpty() ? uri : readablePath(path))
                : reason);
}

OrvelAdaptor::OrvelAdaptor(MprisService* service) : QDBusAbstractAdaptor(service), service_(service)
{
}

QString OrvelAdaptor::LyricLine() const
{
    return service_->core().lyricLine();
}

bool OrvelAdaptor::OpenBefore(const QString& path, qlonglong deadline)
{
    // Checked before anything else, so a late request neither raises the window nor changes what
    // plays. A clock exactly at the deadline still passes.
    if (steadyClockNs() > deadline) {
        service_->refuseLate();
        // The error reply already stands as the answer on the bus; Qt sends no second one for this
        // value.
        return false;
    }
    if (path.isEmpty()) {
        service_->raiseWindow();
        return true;
    }
    return Open(path);
}

bool OrvelAdaptor::Open(const QString& path)
{
    // A name that is not UTF-8 cannot travel as a D-Bus string: it comes
    // as a file URL.
    const QString local = path.startsWith(QLatin1String("file:")) ? pathFromFileUrl(path) : path;
    QString reason;
    const Player::DesktopCommand fromDesktop(service_->core());
    // The core's own reason, when it gives one, goes before the general message.
    if (local.isEmpty() || !service_->core().open(local, &reason)) {
        service_->refuse(
            reason.isEmpty()
                ? MprisService::tr("\"%1\" is neither a folder nor an MP3, FLAC, Ogg or Opus file")
                      .arg(local.isEmpty() ? path : readablePath(local))
                : reason);
        return false;
    }
    // Raised only after the opening succeeded; a refused path returns above without it.
    service_->raiseWindow();
    return true;
}
