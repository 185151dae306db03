// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

// A sound server of the test's own, so that it can be stopped and started
// again without disturbing anything else: PulseAudio, or PipeWire with its
// session manager and PulseAudio service when ORVEL_SOUND_SERVER says
// "pipewire" (as the script that runs the tests sets it). Either way the
// player speaks to it through the PulseAudio protocol, and its default sink
// is the one sinkModule describes.
class PrivateServer
{
public:
    explicit PrivateServer(QString sinkModule) : sinkModule_(std::move(sinkModule))
    {
        pipeWire_ = qEnvironmentVariable("ORVEL_SOUND_SERVER") == QLatin1String("pipewire");
        socket_ = pipeWire_ ? dir_.filePath(QStringLiteral("pulse/native"))
                            : dir_.filePath(QStringLiteral("native"));
    }
    ~PrivateServer()
    {
        stop();
        if (bus_.state() != QProcess::NotRunning) {
            bus_.kill();
            bus_.waitForFinished(5000);
        }
    }

    bool start() { return pipeWire_ ? startPipeWire() : startPulseAudio(); }
    void stop() { end(&QProcess::terminate); }
    // Killed at once, as a crash or a restart by the desktop does.
    void kill() { end(&QProcess::kill); }
    // Stops answering without going away, and answers again.
    void freeze() { signal(SIGSTOP); }
    void resume() { signal(SIGCONT); }
    QString address() const { return QStringLiteral("unix:") + socket_; }
    QString pactl(const QStringList& arguments) const
    {
        QProcess pactl;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), address());
        pactl.setProcessEnvironment(environment);
        pactl.start(QStringLiteral("pactl"), arguments);
        pactl.waitForFinished(5000);
        return QString::fromUtf8(pactl.readAllStandardOutput());
    }
    // The raw per-channel volumes of the default sink, as "name=value".
    QStringList channels() const
    {
        const QString text =
            pactl({QStringLiteral("get-sink-volume"), QStringLiteral("@DEFAULT_SINK@")});
        QStringList channels;
        static const QRegularExpression channel(QStringLiteral("([a-z-]+): (\\d+) /"));
        for (auto it = channel.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            channels << match.captured(1) + QLatin1Char('=') + match.captured(2);
        }
        return channels;
    }
    bool muted() const
    {
        return pactl({QStringLiteral("get-sink-mute"), QStringLiteral("@DEFAULT_SINK@")})
            .contains(QStringLiteral("yes"));
    }

private:
    QList<QProcess*> daemons()
    {
        QList<QProcess*> running;
        for (QProcess* daemon : {&pulsePart_, &sessionManager_, &process_}) {
            if (daemon->state() != QProcess::NotRunning)
                running << daemon;
        }
        return running;
    }
    void end(void (QProcess::*how)())
    {
        resume();
        for (QProcess* daemon : daemons())
            (daemon->*how)();
        for (QProcess* daemon : daemons())
            daemon->waitForFinished(5000);
    }
    void signal(int signal)
    {
        for (QProcess* daemon : daemons())
            ::kill(pid_t(daemon->processId()), signal);
    }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), dir_.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        environment.insert(QStringLiteral("XDG_STATE_HOME"),
                           dir_.filePath(QStringLiteral("state")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           dir_.filePath(QStringLiteral("config")));
        environment.remove(QStringLiteral("PULSE_SERVER"));
        // Never the user's session bus or display: a server of ours would
        // meet the user's there (both claim the same bus name) or announce
        // itself to the user's desktop. PipeWire's session manager gets a
        // bus of its own.
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (!busAddress_.isEmpty())
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress_);
        return environment;
    }
    void startDaemon(QProcess& daemon, const QString& program, const QStringList& arguments = {})
    {
        daemon.setProcessEnvironment(environment());
        daemon.setProcessChannelMode(pipeWire_ ? QProcess::MergedChannels
                                               : QProcess::ForwardedErrorChannel);
        daemon.setStandardOutputFile(pipeWire_ ? dir_.filePath(program + QStringLiteral(".log"))
                                               : QString());
        daemon.start(program, arguments);
    }
    bool startPulseAudio()
    {
        startDaemon(process_, QStringLiteral("pulseaudio"),
                    {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                     QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--log-level=error"),
                     QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") +
                         socket_,
                     QStringLiteral("--load=") + sinkModule_});
        return waitForDefaultSink();
    }
    bool startPipeWire()
    {
        // The session manager needs a session bus; it outlives restarts, as
        // the desktop's does.
        if (bus_.state() == QProcess::NotRunning) {
            bus_.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
            if (!bus_.waitForReadyRead(5000))
                return false;
            busAddress_ = QString::fromUtf8(bus_.readLine()).trimmed();
        }
        // A killed server leaves its socket behind: wait for the new one.
        QFile::remove(dir_.filePath(QStringLiteral("pipewire-0")));
        startDaemon(process_, QStringLiteral("pipewire"));
        for (int i = 0; i < 100 && !QFileInfo::exists(dir_.filePath(QStringLiteral("pipewire-0")));
             ++i)
            QTest::qWait(20);
        startDaemon(sessionManager_, QStringLiteral("wireplumber"));
        startDaemon(pulsePart_, QStringLiteral("pipewire-pulse"));
        if (!waitForDefaultSink() ||
            !pactl({QStringLiteral("info")}).contains(QStringLiteral("on PipeWire")))
            return false;
        // The sink the test asked for, made the default.
        const QString name =
            QRegularExpression(QStringLiteral("sink_name=(\\S+)")).match(sinkModule_).captured(1);
        pactl(QStringList{QStringLiteral("load-module")} +
              sinkModule_.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        for (int i = 0; i < 100; ++i) {
            pactl({QStringLiteral("set-default-sink"), name});
            if (pactl({QStringLiteral("get-default-sink")}).trimmed() == name)
                return true;
            QTest::qWait(20);
        }
        return false;
    }
    bool waitForDefaultSink()
    {
        for (int i = 0; i < 200; ++i) {
            const QString sink = pactl({QStringLiteral("get-default-sink")}).trimmed();
            if (!sink.isEmpty() && sink != QLatin1String("@DEFAULT_SINK@"))
                return true;
            QTest::qWait(25);
        }
        return false;
    }

    QString sinkModule_;
    QTemporaryDir dir_;
    QString socket_;
    bool pipeWire_ = false;
    QProcess process_;        // pulseaudio, or pipewire
    QProcess sessionManager_; // PipeWire's wireplumber
    QProcess pulsePart_;      // PipeWire's PulseAudio service
    QProcess bus_;
    QString busAddress_;
};
