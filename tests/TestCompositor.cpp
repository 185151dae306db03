// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestCompositor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace
{
// Runs a headless compositor as a child process, beside a private session bus and in a temporary
// runtime folder, and drives it from a test. start() ends an earlier run, makes the folder, reads
// the bus's address, then startSway() or startKWin() fills in the socket and waits until the
// compositor answers. clientEnvironment() builds on that socket and address, and the calls that
// screenshot, click or change outputs depend on both, so a start must have succeeded first. The
// pointer helper starts with the first pointer command and stays until stop().
bool run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
         QByteArray* output = nullptr)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // False also when the program could not be started. One that hangs past 15 seconds is killed
    // and waited for, so no running child is left when the QProcess goes.
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Polls every 50 ms without running an event loop. The time done() takes counts towards ms but is
// not cut short, so a slow check can outlast the limit.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (done())
            return true;
        QThread::msleep(50);
    }
    // One last look, for a condition that came true during the final sleep.
    return done();
}

// The test's own environment, less the two variables that would lead a child to the display the
// test itself runs under.
QProcessEnvironment withoutDisplays()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}
} // namespace

TestCompositor::TestCompositor(Kind kind) : kind_(kind)
{
    // Set before any start; QProcess keeps the modifier, so it holds for later starts too.
    for (QProcess* process : {&process_, &bus_, &pointer_})
        endsWithTheTest(*process);
}

void TestCompositor::endsWithTheTest(QProcess& process)
{
    // Runs in the child between fork and exec, and the setting outlasts a plain exec. Linux sends
    // the signal when the thread that forked ends, so processes must be started from a thread that
    // lives as long as they should.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

TestCompositor::~TestCompositor()
{
    // While all members still exist: left to their destructors, the bus would go before the
    // compositor that uses it.
    stop();
}

QString TestCompositor::nameOf(Kind kind)
{
    return kind == Kind::Sway ? QStringLiteral("sway") : QStringLiteral("kwin");
}

QString TestCompositor::missing(Kind kind)
{
    const QStringList tools =
        kind == Kind::Sway
            ? QStringList{QStringLiteral("sway"), QStringLiteral("swaymsg"), QStringLiteral("grim"),
                          QStringLiteral("setpriv")}
            : QStringList{QStringLiteral("kwin_wayland"), QStringLiteral("kscreen-doctor"),
                          QStringLiteral("dbus-daemon")};
    // Names the first tool not found; an empty answer means all are there. setpriv is asked for
    // even when the test is not root.
    for (const QString& tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            return QStringLiteral("%1 is not installed (scripts/deps.sh test installs it)")
                .arg(tool);
    }
    return {};
}

// The names the compositors give their own headless outputs: sway counts from 1, KWin from 0.
// startKWin() takes its trial screenshot of the second.
QStringList TestCompositor::outputs() const
{
    if (kind_ == Kind::Sway)
        return {QStringLiteral("HEADLESS-1"), QStringLiteral("HEADLESS-2")};
    return {QStringLiteral("Virtual-0"), QStringLiteral("Virtual-1")};
}

bool TestCompositor::start()
{
    // Before the folder is replaced: assigning runtime_ deletes the old one, which a running
    // compositor would still be using. A new folder also means no old socket can be mistaken for
    // the new one.
    stop();
    runtime_ = std::make_unique<QTemporaryDir>();
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(runtime_->path() + QStringLiteral("/compositor.log"));
    // The session's bus, as a desktop session has one, shared by the
    // compositor and its programs (KWin speaks on it: screenshots, scripts),
    // but a bus of the test's own: the user's bus and a copy of Orvel the
    // user runs on it are never touched (one copy per bus takes the folder
    // of a second launch).
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--print-address")});
    if (!bus_.waitForStarted() || !waitFor(
                                      [&] {
                                          // No event loop runs here, so the bus's output reaches
                                          // the buffer only inside this wait. A whole line is
                                          // waited for, lest the address be cut short.
                                          bus_.waitForReadyRead(100);
                                          return bus_.canReadLine();
                                      },
                                      5000))
        return false;
    busAddress_ = QString::fromLatin1(bus_.readLine().trimmed());
    return kind_ == Kind::Sway ? startSway() : startKWin();
}

bool TestCompositor::startSway()
{
    const QString folder = runtime_->path();
    QFile config(folder + QStringLiteral("/config"));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    // The second output begins where the first one's 1280 pixels end, so the desktop place (1300,
    // 10) is (20, 10) on HEADLESS-2.
    config.write("output HEADLESS-1 position 0 0\n"
                 "output HEADLESS-2 position 1280 0\n"
                 "default_border none\n"
                 "focus_follows_mouse no\n");
    config.close();
    // A folder apart for the sockets, which can be handed to nobody while the config and the log
    // stay with the test's user.
    const QString own = folder + QStringLiteral("/sway");
    QDir().mkpath(own);
    QStringList command{QStringLiteral("sway"), QStringLiteral("-c"), config.fileName()};
    // sway refuses to run as root: as root it runs as nobody, whose socket
    // root still reaches.
    if (::geteuid() == 0) {
        // QTemporaryDir lets only its owner in; nobody must pass through it to reach the config
        // and its own folder.
        QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::ExeOther |
                                          QFileDevice::ReadOther);
        QFile::setPermissions(config.fileName(),
                              QFile::permissions(config.fileName()) | QFileDevice::ReadOther);
        if (!run(QStringLiteral("chown"), {QStringLiteral("nobody"), own},
                 QProcessEnvironment::systemEnvironment()))
            return false;
        // The parent's death still ends it once it is nobody.
        command = QStringList{QStringLiteral("setpriv"), QStringLiteral("--reuid=nobody"),
                              QStringLiteral("--regid=nogroup"), QStringLiteral("--clear-groups"),
                              QStringLiteral("--pdeathsig=keep")} +
                  command;
    }
    // A runtime folder is to be open to its owner alone; as root this still works after the chown.
    QFile::setPermissions(own,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = withoutDisplays();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), own);
    // Two outputs in memory, no input devices needed and drawing in software, so neither a screen
    // nor a graphics card is required.
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    env.insert(QStringLiteral("WLR_HEADLESS_OUTPUTS"), QStringLiteral("2"));
    env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    process_.setProcessEnvironment(env);
    // The list is passed by reference, so start() sees it with the program's name already taken
    // off, whichever argument is evaluated first.
    process_.start(command.takeFirst(), command);
    if (!process_.waitForStarted())
        return false;
    return waitFor(
        [&] {
            if (!isRunning())
                return false;
            const QDir dir(own);
            // Sockets are listed as system files. The pattern keeps wayland-1 and drops a name
            // such as wayland-1.lock.
            const QStringList sockets =
                dir.entryList({QStringLiteral("wayland-*")}, QDir::System)
                    .filter(QRegularExpression(QStringLiteral("^wayland-[0-9]+$")));
            const QStringList ipc = dir.entryList({QStringLiteral("sway-ipc.*")}, QDir::System);
            if (sockets.isEmpty() || ipc.isEmpty())
                return false;
            // A full path, which WAYLAND_DISPLAY may hold: clients then find the socket without
            // sharing this XDG_RUNTIME_DIR.
            socket_ = dir.filePath(sockets.first());
            ipc_ = dir.filePath(ipc.first());
            // Answering, both outputs made.
            QByteArray answer;
            return run(QStringLiteral("swaymsg"),
                       {QStringLiteral("-s"), ipc_, QStringLiteral("-t"),
                        QStringLiteral("get_outputs")},
                       env, &answer) &&
                   answer.contains("HEADLESS-2");
        },
        10000);
}

bool TestCompositor::startKWin()
{
    const QString folder = runtime_->path();
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Debian installs KWin with a file capability (to raise its own limits),
    // and a file with capabilities may not be started in this sandbox: a
    // copy without it runs the same (it must keep its name, which KWin's
    // own Qt platform checks).
    const QString program = folder + QStringLiteral("/kwin_wayland");
    // QFile::copy never overwrites, which the fresh folder allows for; it also fails when no
    // kwin_wayland was found.
    if (!QFile::copy(QStandardPaths::findExecutable(QStringLiteral("kwin_wayland")), program))
        return false;
    QProcessEnvironment env = withoutDisplays();
    // A platform chosen for the test's own Qt must not be passed on to KWin.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress_); // the session's, above
    env.insert(QStringLiteral("HOME"), folder);
    // The test's pointer and screenshots are for programs KWin trusts by
    // their desktop files; the test's helpers have none.
    env.insert(QStringLiteral("KWIN_WAYLAND_NO_PERMISSION_CHECKS"), QStringLiteral("1"));
    env.insert(QStringLiteral("KWIN_SCREENSHOT_NO_PERMISSION_CHECKS"), QStringLiteral("1"));
    // What scripts print goes to its log: the tests read the window stack there.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kwin_scripting.debug=true"));
    process_.setProcessEnvironment(env);
    process_.start(program,
                   {QStringLiteral("--virtual"), QStringLiteral("--no-lockscreen"),
                    QStringLiteral("--no-global-shortcuts"), QStringLiteral("--no-kactivities"),
                    QStringLiteral("--socket"), QStringLiteral("wayland-orvel-test"),
                    QStringLiteral("--width"), QString::number(kOutputWidth),
                    QStringLiteral("--height"), QString::number(kOutputHeight),
                    QStringLiteral("--output-count"), QStringLiteral("2")});
    if (!process_.waitForStarted())
        return false;
    socket_ = folder + QStringLiteral("/wayland-orvel-test");
    // Up, its screenshots answering.
    return waitFor(
        [&] { return isRunning() && QFile::exists(socket_) && !screenshot(outputs()[1]).isNull(); },
        20000);
}

void TestCompositor::stop()
{
    // Qt keeps the connection screenshot() opened under this name until told to drop it, and the
    // next start has another bus.
    if (!busAddress_.isEmpty())
        QDBusConnection::disconnectFromBus(busAddress_);
    busAddress_.clear();
    // Each ends before what it depends on: the pointer is a client of the compositor, the
    // compositor a client of the bus.
    for (QProcess* process : {&pointer_, &process_, &bus_}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished();
        }
    }
}

bool TestCompositor::isRunning() const
{
    return process_.state() == QProcess::Running;
}

QString TestCompositor::log() const
{
    // Null only before the first start. stop() leaves the folder, so the log of a compositor that
    // ended can be read until the next start.
    if (!runtime_)
        return {};
    QFile file(runtime_->path() + QStringLiteral("/compositor.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll().right(6000))
                                          : QString();
}

QProcessEnvironment TestCompositor::clientEnvironment() const
{
    QProcessEnvironment env = withoutDisplays();
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket_);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    // On the session's bus with the compositor, as a desktop's programs are.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress_);
    return env;
}

// A null image on failure. Both compositors' shots are converted to RGB32, so tests read pixels
// the same way.
QImage TestCompositor::screenshot(const QString& output) const
{
    if (kind_ == Kind::Sway) {
        const QString file = runtime_->path() + QStringLiteral("/shot.png");
        QFile::remove(file);
        if (!run(QStringLiteral("grim"), {QStringLiteral("-o"), output, file}, clientEnvironment()))
            return {};
        return QImage(file).convertToFormat(QImage::Format_RGB32);
    }
    // KWin writes the pixels into a pipe and says their shape in its answer.
    // Named by its address: a connection of that name is kept by Qt.
    QDBusConnection bus = QDBusConnection::connectToBus(busAddress_, busAddress_);
    int ends[2];
    // Close-on-exec, so a program started meanwhile does not inherit the ends and hold the pipe
    // open.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return {};
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
        QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureScreen"));
    // QDBusUnixFileDescriptor duplicates the descriptor, so the message still has one after
    // ends[1] is closed below.
    call << output << QVariantMap{{QStringLiteral("native-resolution"), true}}
         << QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]));
    ::close(ends[1]);
    const QDBusMessage answer = bus.call(call, QDBus::Block, 5000);
    QByteArray pixels;
    if (answer.type() == QDBusMessage::ReplyMessage) {
        char chunk[65536];
        pollfd wait{ends[0], POLLIN, 0};
        // Ends at end of file, on a read error, or when nothing arrives for five seconds; the size
        // check below decides whether enough came.
        while (::poll(&wait, 1, 5000) > 0) {
            const ssize_t got = ::read(ends[0], chunk, sizeof chunk);
            if (got <= 0)
                break;
            pixels.append(chunk, got);
        }
    }
    ::close(ends[0]);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return {};
    // A map inside a D-Bus answer arrives still packed, and qdbus_cast unpacks it.
    const QVariantMap shape = qdbus_cast<QVariantMap>(answer.arguments().first());
    const int width = shape.value(QStringLiteral("width")).toInt();
    const int height = shape.value(QStringLiteral("height")).toInt();
    const int stride = shape.value(QStringLiteral("stride")).toInt();
    const auto format = QImage::Format(shape.value(QStringLiteral("format")).toInt());
    // QImage does not check the buffer it is given. A 1280x720 shot with a stride of 5120 needs
    // 5120 * 720 = 3686400 bytes. A missing width or height reads as 0 and is refused here.
    if (width <= 0 || height <= 0 || pixels.size() < qsizetype(stride) * height)
        return {};
    return QImage(reinterpret_cast<const uchar*>(pixels.constData()), width, height, stride, format)
        .convertToFormat(QImage::Format_RGB32);
}

bool TestCompositor::swaymsg(const QString& command) const
{
    return run(QStringLiteral("swaymsg"), {QStringLiteral("-s"), ipc_, command},
               clientEnvironment());
}

bool TestCompositor::pointer(const QStringList& commands) const
{
    if (pointer_.state() == QProcess::NotRunning) {
        pointer_.setProcessEnvironment(clientEnvironment());
        // The helper is given the size of the whole desktop, 2560x720, so one move can reach
        // either output.
        pointer_.start(QStringLiteral(ORVEL_VIRTUAL_POINTER),
                       {QString::number(2 * kOutputWidth), QString::number(kOutputHeight)});
        if (!pointer_.waitForStarted() || !pointer_.waitForReadyRead(5000) ||
            pointer_.readLine().trimmed() != "ok")
            return false;
        // The seat has a pointer only now: its programs take theirs first,
        // as they do when a mouse is plugged in.
        QThread::msleep(500);
    }
    for (const QString& command : commands) {
        pointer_.write(command.toLatin1() + '\n');
        // Waiting also sends the command just written, as no event loop does it. The loop goes on
        // because an answer may arrive in pieces.
        while (!pointer_.canReadLine()) {
            if (!pointer_.waitForReadyRead(5000))
                return false;
        }
        // The first command not answered with ok ends the call, and those after it are not sent.
        if (pointer_.readLine().trimmed() != "ok")
            return false;
    }
    return true;
}

bool TestCompositor::click(QPoint at) const
{
    return pointer({QStringLiteral("move %1 %2").arg(at.x()).arg(at.y()), QStringLiteral("press"),
                    QStringLiteral("release")});
}

bool TestCompositor::drag(QPoint from, QPoint to) const
{
    QStringList commands{QStringLiteral("move %1 %2").arg(from.x()).arg(from.y()),
                         QStringLiteral("press")};
    // In steps, as a hand moves a mouse.
    constexpr int kSteps = 8;
    QPoint at = from;
    for (int step = 1; step <= kSteps; ++step) {
        // Measured from the start each time, so rounding does not add up and the last step lands
        // exactly on the target. From x 0 to 100 the places are 13, 25, 38, 50, 63, 75, 88, 100,
        // sent as moves of 13 and 12 in turn.
        const QPoint next = from + (to - from) * step / kSteps;
        commands << QStringLiteral("by %1 %2").arg(next.x() - at.x()).arg(next.y() - at.y());
        at = next;
    }
    commands << QStringLiteral("release");
    // Sent one by one with a pause, so the program under the pointer gets separate movements; the
    // 11 commands take at least 330 ms.
    for (const QString& command : commands) {
        if (!pointer({command}))
            return false;
        QThread::msleep(30);
    }
    return true;
}

bool TestCompositor::pressKey(int code) const
{
    // Under sway this is false at once and the helper is not started.
    return kind_ == Kind::KWin && pointer({QStringLiteral("key %1").arg(code)});
}

bool TestCompositor::setOutputOn(const QString& output, bool on) const
{
    if (kind_ == Kind::Sway)
        return false; // wlroots cannot disable a headless output
    // Makes an argument such as output.Virtual-1.disable.
    return run(QStringLiteral("kscreen-doctor"),
               {QStringLiteral("output.%1.%2")
                    .arg(output, on ? QStringLiteral("enable") : QStringLiteral("disable"))},
               clientEnvironment());
}

QString TestCompositor::plugOutput() const
{
    if (kind_ != Kind::Sway || !swaymsg(QStringLiteral("create_output")))
        return {};
    QByteArray answer;
    run(QStringLiteral("swaymsg"),
        {QStringLiteral("-s"), ipc_, QStringLiteral("-t"), QStringLiteral("get_outputs")},
        clientEnvironment(), &answer);
    // The start made numbers 1 and 2, so the first output added is the third. If the list could
    // not be read, the answer is empty and so is the name.
    return answer.contains("HEADLESS-3") ? QStringLiteral("HEADLESS-3") : QString();
}
