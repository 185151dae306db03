// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop portal's GlobalShortcuts as a desktop answers it, on the
// session bus it is started on: CreateSession and BindShortcuts answered on
// their requests' paths (the user confirming the keys Orvel prefers), and
// Activated sent when told on standard input:
//   activate ID   the shortcut ID pressed
// It prints "ready" once it holds the portal's name, and "bound ID=KEYS;..."
// for each binding.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

// Acts as a portal whose methods answer in two steps: a call returns a request path at once, and
// its result follows from a timer as a Response signal on that path. CreateSession has to come
// first, since it stores the session path that BindShortcuts compares against and that Activated
// carries. D-Bus calls and standard input share one event loop, so no locking is needed. Printed
// lines are flushed at once because a reader on a pipe waits for them.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
Q_DECLARE_METATYPE(PortalShortcut)
using PortalShortcuts = QList<PortalShortcut>;

// Writes the D-Bus structure (sa{sv}). The field order has to match the reading operator below, as
// the wire carries no field names.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

namespace
{
// Turns a unique bus name into one element of an object path, where neither colon nor dot is
// allowed: ":1.42" loses its first character and becomes "1_42".
QString senderPart(const QString& sender)
{
    QString part = sender.mid(1);
    part.replace(u'.', u'_');
    return part;
}

// The answer on a request's own path, after the call has returned.
void respond(const QString& path, const QVariantMap& results)
{
    // The 10 ms let the method's own reply leave first, so the caller knows the request path
    // before its Response comes. The lambda holds copies, because the caller's locals are gone by
    // then.
    QTimer::singleShot(10, [path, results] {
        QDBusMessage response = QDBusMessage::createSignal(
            path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        // Zero is the portal's code for success. The uint matters: a plain 0 would be sent as a
        // signed integer and change the signal's signature.
        response << uint(0) << results;
        QDBusConnection::sessionBus().send(response);
    });
}
} // namespace

class Portal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)
public:
    uint version() const { return 1; }
    // Empty until the first CreateSession; a later one replaces it, so only the newest session is
    // known here.
    QString session;

public slots:
    // The caller can work out both paths beforehand from its bus name and its tokens: ":1.42" with
    // handle_token "t1" gives ".../request/1_42/t1". QtDBus fills in the trailing message
    // parameter itself; it is not part of the D-Bus signature.
    QDBusObjectPath CreateSession(const QVariantMap& options, const QDBusMessage& message)
    {
        const QString sender = senderPart(message.service());
        const QString request =
            QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        session =
            QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                .arg(sender, options.value(QStringLiteral("session_handle_token")).toString());
        respond(request, {{QStringLiteral("session_handle"), session}});
        return QDBusObjectPath(request);
    }

    QDBusObjectPath BindShortcuts(const QDBusObjectPath& sessionPath,
                                  const QList<PortalShortcut>& shortcuts, const QString&,
                                  const QVariantMap& options, const QDBusMessage& message)
    {
        const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                    .arg(senderPart(message.service()),
                                         options.value(QStringLiteral("handle_token")).toString());
        QStringList said;
        PortalShortcuts confirmed;
        // Taken by value, since the copy gains a trigger_description before it goes into the
        // answer.
        for (PortalShortcut shortcut : shortcuts) {
            // A shortcut without a preferred trigger gives an empty string and is printed as
            // "ID=".
            const QString keys =
                shortcut.properties.value(QStringLiteral("preferred_trigger")).toString();
            said << shortcut.id + u'=' + keys;
            shortcut.properties.insert(QStringLiteral("trigger_description"), keys);
            confirmed << shortcut;
        }
        // "ok" means the binding names the session made last, "?" any other path. The Response
        // confirms the shortcuts either way.
        std::printf(
            "bound %s %s\n",
            qPrintable(sessionPath.path() == session ? QStringLiteral("ok") : QStringLiteral("?")),
            qPrintable(said.join(u';')));
        std::fflush(stdout);
        respond(request, {{QStringLiteral("shortcuts"), QVariant::fromValue(confirmed)}});
        return QDBusObjectPath(request);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Both types have to be known to QtDBus before the object is exported, or BindShortcuts has no
    // signature to be called by and its answer cannot be marshalled.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcuts>();
    Portal portal;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object is registered before the name, so a client that sees the name appear finds the
    // object already there.
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                            QDBusConnection::ExportAllSlots |
                                QDBusConnection::ExportAllProperties) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "shortcuts_portal: cannot hold the portal's name\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[512];
        const ssize_t got = ::read(0, buffer, sizeof buffer);
        // Zero is the end of input and a negative count an error; both end the program.
        if (got <= 0) {
            app.quit();
            return;
        }
        // A read can stop in the middle of a line or bring several: "activate ne" stays here until
        // "xt\n" completes it, and the loop then takes out each whole line.
        pending.append(buffer, qsizetype(got));
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            if (line.startsWith(QStringLiteral("activate "))) {
                QDBusMessage signal = QDBusMessage::createSignal(
                    QStringLiteral("/org/freedesktop/portal/desktop"),
                    QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
                    QStringLiteral("Activated"));
                // "activate " is nine characters long, so mid(9) is the ID: "activate next" gives
                // "next".
                signal << QVariant::fromValue(QDBusObjectPath(portal.session)) << line.mid(9)
                       << qulonglong(0) << QVariantMap();
                QDBusConnection::sessionBus().send(signal);
            }
            // Printed for unknown lines too, so whoever drives this can wait for one "done" per
            // line.
            std::printf("done\n");
            std::fflush(stdout);
        }
    });
    return app.exec();
}

#include "shortcuts_portal.moc"
