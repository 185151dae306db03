#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/types.h>

// A sound server of the test's own, so that it can be stopped and started
// again without disturbing anything else.
class PrivateServer
{
public:
    explicit PrivateServer(QString sinkModule) : sinkModule_(std::move(sinkModule))
    {
        socket_ = dir_.filePath(QStringLiteral("native"));
    }
    ~PrivateServer() { Stop(); }

    bool Start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), dir_.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_.path());
        environment.remove(QStringLiteral("PULSE_SERVER"));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(
            QStringLiteral("pulseaudio"),
            {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--log-level=error"),
             QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") +
                 socket_,
             QStringLiteral("--load=") + sinkModule_});
        for (int i = 0; i < 100; ++i) {
            if (Pactl({QStringLiteral("info")}).contains(QStringLiteral("Default Sink")))
                return true;
            QTest::qWait(50);
        }
        return false;
    }
    void Stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        Resume();
        process_.terminate();
        process_.waitForFinished(5000);
    }
    // Killed at once, as a crash or a restart by the desktop does.
    void Kill()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        Resume();
        process_.kill();
        process_.waitForFinished(5000);
    }
    // Stops answering without going away, and answers again.
    void Freeze() { ::kill(pid_t(process_.processId()), SIGSTOP); }
    void Resume() { ::kill(pid_t(process_.processId()), SIGCONT); }
    QString Address() const { return QStringLiteral("unix:") + socket_; }
    QString Pactl(const QStringList& arguments) const
    {
        QProcess pactl;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), Address());
        pactl.setProcessEnvironment(environment);
        pactl.start(QStringLiteral("pactl"), arguments);
        pactl.waitForFinished(5000);
        return QString::fromUtf8(pactl.readAllStandardOutput());
    }
    // The raw per-channel volumes of the default sink, as "name=value".
    QStringList Channels() const
    {
        const QString text =
            Pactl({QStringLiteral("get-sink-volume"), QStringLiteral("@DEFAULT_SINK@")});
        QStringList channels;
        static const QRegularExpression channel(QStringLiteral("([a-z-]+): (\\d+) /"));
        for (auto it = channel.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            channels << match.captured(1) + QLatin1Char('=') + match.captured(2);
        }
        return channels;
    }
    bool Muted() const
    {
        return Pactl({QStringLiteral("get-sink-mute"), QStringLiteral("@DEFAULT_SINK@")})
            .contains(QStringLiteral("yes"));
    }

private:
    QString sinkModule_;
    QTemporaryDir dir_;
    QString socket_;
    QProcess process_;
};
