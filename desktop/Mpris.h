// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class Covers;
class Player;
class VolumeControl;

// The machine's steady clock in ns, the same in every process: the
// deadline of a second launch's request is told in it.
qlonglong steadyClockNs();

// The player on the session bus as MPRIS 2 describes it: media keys, sound
// applets and playerctl drive the core through it, never the window. Also
// our own interface org.orvel.Orvel on the same object: OpenBefore(path,
// deadline) for a second launch, Open(path), and the lyric line of the moment for desktop widgets.
class MprisService : public QObject, protected QDBusContext
{
    Q_OBJECT
public:
    static inline const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.orvel");
    static inline const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");

    // volume may be null (no volume control). raise shows the window in
    // front; quit closes it as the close button does.
    MprisService(Player& player, VolumeControl* volume, std::function<void()> raise,
                 std::function<void()> quit, QObject* parent = nullptr);

    // Puts the object on connection; false when the bus refuses.
    bool registerOn(QDBusConnection connection);
    // Each track's cover as mpris:artUrl, the copy covers keep of it; told
    // again once it is found.
    void showCovers(Covers* covers);

    Player& core() const { return player_; }
    VolumeControl* volumeControl() const { return volume_; }
    void raiseWindow() const;
    void quitPlayer() const;
    // The properties that change, as a client reads them now.
    QVariantMap playerProperties() const;
    QVariantMap orvelProperties() const;
    QVariantMap metadata() const;
    // The track id of the track shown in Metadata.
    QDBusObjectPath trackId() const;
    // Answers the call being served with an error for its argument, at once,
    // and shows message in the window too.
    void refuse(const QString& message);
    // Answers the call being served as one that came too late.
    void refuseLate();

private:
    // Tells clients every property that differs from what they were told.
    void announce();
    void announceInterface(const QString& interface, const QVariantMap& now, QVariantMap* told);

    Player& player_;
    VolumeControl* volume_;
    Covers* covers_ = nullptr;
    std::function<void()> raise_;
    std::function<void()> quit_;
    QDBusConnection connection_{QString()};
    QVariantMap toldPlayer_;
    QVariantMap toldOrvel_;
};

// org.mpris.MediaPlayer2
class MprisRootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool CanSetFullscreen READ CanSetFullscreen)
    Q_PROPERTY(bool Fullscreen READ Fullscreen)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    explicit MprisRootAdaptor(MprisService* service);
    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool CanSetFullscreen() const { return false; }
    bool Fullscreen() const { return false; }
    bool HasTrackList() const { return false; }
    QString Identity() const { return QStringLiteral("Orvel"); }
    QString DesktopEntry() const { return QStringLiteral("orvel"); }
    QStringList SupportedUriSchemes() const { return {QStringLiteral("file")}; }
    QStringList SupportedMimeTypes() const
    {
        return {QStringLiteral("audio/mpeg"),       QStringLiteral("audio/flac"),
                QStringLiteral("audio/ogg"),        QStringLiteral("audio/x-vorbis+ogg"),
                QStringLiteral("audio/x-opus+ogg"), QStringLiteral("audio/x-wav"),
                QStringLiteral("audio/mp4"),        QStringLiteral("audio/x-m4a"),
                QStringLiteral("audio/aac"),        QStringLiteral("audio/x-wavpack"),
                QStringLiteral("audio/x-ape")};
    }

public slots:
    void Raise();
    void Quit();

private:
    MprisService* service_;
};

// org.mpris.MediaPlayer2.Player
class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(QString LoopStatus READ LoopStatus WRITE SetLoopStatus)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(bool Shuffle READ Shuffle WRITE SetShuffle)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)
public:
    explicit MprisPlayerAdaptor(MprisService* service);
    QString PlaybackStatus() const;
    QString LoopStatus() const;
    void SetLoopStatus(const QString& status);
    double Rate() const { return 1.0; }
    void SetRate(double) {}
    bool Shuffle() const;
    void SetShuffle(bool on);
    QVariantMap Metadata() const { return service_->metadata(); }
    double Volume() const;
    void SetVolume(double volume);
    qlonglong Position() const;
    bool CanGoNext() const;
    bool CanGoPrevious() const;
    bool CanPlay() const;
    bool CanPause() const;
    bool CanSeek() const { return CanPause(); }
    bool CanControl() const { return true; }

public slots:
    void Play();
    void Pause();
    void PlayPause();
    void Stop();
    void Next();
    void Previous();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& track, qlonglong position);
    void OpenUri(const QString& uri);

signals:
    void Seeked(qlonglong position);

private:
    MprisService* service_;
};

// org.orvel.Orvel: what a second launch and desktop widgets need beyond MPRIS.
class OrvelAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.orvel.Orvel")
    Q_PROPERTY(QString LyricLine READ LyricLine)
public:
    explicit OrvelAdaptor(MprisService* service);
    // The lyric line shown for the playing position; empty when none.
    QString LyricLine() const;

public slots:
    // Plays a folder, or an MP3 file with its folder as the playlist, and
    // raises the window. path is absolute, or a file:// URL. False when it
    // names neither.
    bool Open(const QString& path);
    // What a second launch asks: Open, or with an empty path Raise, only
    // while the machine's steady clock (CLOCK_MONOTONIC, in ns) is before
    // deadline. A copy that was frozen past it drops the request its sender
    // gave up on.
    bool OpenBefore(const QString& path, qlonglong deadline);

signals:
    // The lyric line of the playing position changed (also told through
    // PropertiesChanged of LyricLine).
    void LyricLineChanged(const QString& line);

private:
    MprisService* service_;
};
