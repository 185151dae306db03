// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShortcutsPortal.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QRandomGenerator>

namespace
{
// Asks the desktop portal over D-Bus for system-wide keys and turns its signals into the program's
// commands. The constructor subscribes and sends CreateSession; the answer reaches onCreated(),
// which stores session_ and calls bind(), and the answer to that reaches onBound(), which fills
// bound_. From then on onActivated() maps a pressed shortcut's id back to its command. Nothing
// here waits for a reply, so progress lives in session_, bound_ and failure_, and status() words
// whichever of these applies.
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

// One shortcut as the portal takes them: its id and its properties.
struct PortalShortcut {
    // Ties the entry to a command: bind() fills it from GlobalCommandInfo::id, and onBound() and
    // onActivated() get the same text back.
    QString id;
    // Sent with "description" and perhaps "preferred_trigger"; read back for
    // "trigger_description".
    QVariantMap properties;
};
using PortalShortcuts = QList<PortalShortcut>;

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    // The structure makes the pair one D-Bus value of type (sa{sv}). The order of the fields is
    // part of that type, and operator>> has to read them in the same order.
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

QString token()
{
    // Becomes the last element of an object path, where only letters, digits and underscores may
    // stand. The random number keeps the paths of separate requests apart.
    return QStringLiteral("orvel%1").arg(QRandomGenerator::global()->generate());
}

QString words(const char* text)
{
    return QCoreApplication::translate("ShortcutsPortal", text);
}
} // namespace

// Stands outside the unnamed namespace because the macro specializes a Qt template, which has to
// happen at global scope.
Q_DECLARE_METATYPE(PortalShortcut)

ShortcutsPortal::ShortcutsPortal(const QDBusConnection& bus,
                                 const std::map<GlobalCommand, QKeySequence>& keys, QObject* parent)
    : GlobalShortcuts(parent), bus_(bus), keys_(keys)
{
    // QtDBus can marshal the list in bind() only once both the element and the list type are
    // registered.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcuts>();
    // Taken as the whole message: its arguments are read here, whatever
    // types QtDBus has registered by then.
    bus_.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                 SLOT(onActivated(QDBusMessage)));
    // The same token goes into the path listened to and into handle_token below; if they differed,
    // the Response would arrive on a path nobody hears. Subscribing comes before the call, since
    // the Response may follow it at once.
    const QString request = token();
    bus_.connect(kService, requestPath(request), kRequest, QStringLiteral("Response"), this,
                 SLOT(onCreated(QDBusMessage)));
    QDBusMessage create = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                         QStringLiteral("CreateSession"));
    create << QVariantMap{{QStringLiteral("handle_token"), request},
                          {QStringLiteral("session_handle_token"), token()}};
    // Asked without waiting: a desktop with no portal answers with an error,
    // and the start is never held up for it.
    auto* call = new QDBusPendingCallWatcher(bus_.asyncCall(create), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call] {
        call->deleteLater();
        // An error counts only while nothing else is known: a failure already told keeps its
        // words, and a session already made is not called missing.
        if (call->isError() && failure_.isEmpty() && session_.isEmpty())
            failure_ = words("this desktop has no portal for them (GlobalShortcuts); they work "
                             "while Orvel has it");
    });
}

ShortcutsPortal::~ShortcutsPortal()
{
    // With no session made there is nothing to close.
    if (session_.isEmpty())
        return;
    // The session ends with Orvel: the desktop keeps the keys the user chose.
    bus_.asyncCall(QDBusMessage::createMethodCall(kService, session_,
                                                  QStringLiteral("org.freedesktop.portal.Session"),
                                                  QStringLiteral("Close")));
}

QString ShortcutsPortal::requestPath(const QString& token) const
{
    // The portal builds the path from the caller's unique bus name without its colon and with dots
    // as underscores: ":1.42" gives ".../request/1_42/" and then the token.
    QString sender = bus_.baseService().mid(1);
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

namespace
{
// A request's Response(u response, a{sv} results): 0 is done as asked.
bool readResponse(const QDBusMessage& message, QVariantMap* results)
{
    const QVariantList arguments = message.arguments();
    // Too few arguments count as a refusal, and *results is left as it was.
    if (arguments.size() < 2 || arguments.at(0).toUInt() != 0)
        return false;
    // A map inside a message can arrive still marshalled, as a QDBusArgument, and is then unpacked
    // by qdbus_cast; a plain QVariantMap is taken as it is.
    const QVariant map = arguments.at(1);
    *results = map.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(map.value<QDBusArgument>())
                                               : map.toMap();
    return true;
}
} // namespace

void ShortcutsPortal::onCreated(const QDBusMessage& message)
{
    QVariantMap results;
    const bool done = readResponse(message, &results);
    if (!done) {
        // Set before the notice is emitted, because status() builds its text from it.
        failure_ = words("the desktop did not make a session for them");
        emit notice(status());
        return;
    }
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    // A string by the portal's documents, an object path by some portals.
    session_ = handle.userType() == qMetaTypeId<QDBusObjectPath>()
                   ? qvariant_cast<QDBusObjectPath>(handle).path()
                   : handle.toString();
    // Only possible from here on, as BindShortcuts names the session by its path.
    bind();
}

QString ShortcutsPortal::triggerOf(const QKeySequence& keys)
{
    if (keys.isEmpty())
        return {};
    // Only the first combination of a sequence is used: "Ctrl+K, Ctrl+P" gives "CTRL+k".
    const QKeyCombination combination = keys[0];
    QStringList parts;
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    if (modifiers & Qt::ControlModifier)
        parts << QStringLiteral("CTRL");
    if (modifiers & Qt::AltModifier)
        parts << QStringLiteral("ALT");
    if (modifiers & Qt::ShiftModifier)
        parts << QStringLiteral("SHIFT");
    if (modifiers & Qt::MetaModifier)
        parts << QStringLiteral("LOGO");
    const int key = combination.key();
    // The trigger takes key names, not the characters that portable text gives for brackets:
    // Ctrl+Shift with "[" becomes "CTRL+SHIFT+bracketleft".
    if (key == Qt::Key_BracketLeft)
        parts << QStringLiteral("bracketleft");
    else if (key == Qt::Key_BracketRight)
        parts << QStringLiteral("bracketright");
    else if (key == Qt::Key_Space)
        parts << QStringLiteral("space");
    else
        parts << QKeySequence(combination.key()).toString(QKeySequence::PortableText).toLower();
    return parts.join(u'+');
}

void ShortcutsPortal::bind()
{
    PortalShortcuts shortcuts;
    for (const GlobalCommandInfo& info : globalCommands()) {
        QVariantMap properties{{QStringLiteral("description"), describe(info)}};
        const auto keys = keys_.find(info.command);
        // A command without a key is still offered, just with no preferred trigger, so the desktop
        // knows of it.
        if (keys != keys_.end() && !keys->second.isEmpty())
            properties.insert(QStringLiteral("preferred_trigger"), triggerOf(keys->second));
        shortcuts.append({QString::fromLatin1(info.id), properties});
    }
    // A fresh token, so this answer goes to onBound() and not to the path onCreated() listens on.
    const QString request = token();
    bus_.connect(kService, requestPath(request), kRequest, QStringLiteral("Response"), this,
                 SLOT(onBound(QDBusMessage)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                       QStringLiteral("BindShortcuts"));
    // The signature is fixed by order: session path, shortcuts, parent window, options. The path
    // is wrapped because a plain QString would be sent as a string, not an object path.
    call << QVariant::fromValue(QDBusObjectPath(session_)) << QVariant::fromValue(shortcuts)
         << QString() << QVariantMap{{QStringLiteral("handle_token"), request}};
    bus_.asyncCall(call);
}

void ShortcutsPortal::onBound(const QDBusMessage& message)
{
    QVariantMap results;
    if (!readResponse(message, &results)) {
        failure_ = words("the keys were not bound in the desktop's dialog");
        emit notice(status());
        return;
    }
    // The answer replaces the earlier bindings as a whole, so a command missing from it does not
    // linger.
    bound_.clear();
    const QVariant list = results.value(QStringLiteral("shortcuts"));
    PortalShortcuts shortcuts;
    if (list.canConvert<QDBusArgument>())
        list.value<QDBusArgument>() >> shortcuts;
    for (const PortalShortcut& shortcut : shortcuts) {
        // Without a trigger description the value is empty but the id is still recorded; status()
        // then shows the command without a key.
        bound_.insert(shortcut.id,
                      shortcut.properties.value(QStringLiteral("trigger_description")).toString());
    }
    emit boundChanged();
}

void ShortcutsPortal::onActivated(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2)
        return;
    const QVariant session = arguments.at(0);
    const QString path = session.userType() == qMetaTypeId<QDBusObjectPath>()
                             ? qvariant_cast<QDBusObjectPath>(session).path()
                             : session.toString();
    // The subscription matches the portal's object, not a session, so signals for another session
    // are dropped here.
    if (path != session_)
        return;
    const QString id = arguments.at(1).toString();
    for (const GlobalCommandInfo& info : globalCommands()) {
        // An id that matches no command emits nothing.
        if (id == QLatin1String(info.id))
            emit activated(info.command);
    }
}

QString ShortcutsPortal::status() const
{
    // A failure outranks the rest; the empty bound_ after it means either no answer yet or an
    // answer that listed no shortcuts.
    if (!failure_.isEmpty())
        return words("No keys work while another program has the keyboard: %1").arg(failure_);
    if (bound_.isEmpty())
        return words("The desktop is asked for the keys that work while another program has the "
                     "keyboard");
    QStringList keys;
    // Walks the command table rather than bound_, so the text follows the table's order and not
    // the sorting of the ids.
    for (const GlobalCommandInfo& info : globalCommands()) {
        const QString id = QString::fromLatin1(info.id);
        if (bound_.contains(id))
            keys << (bound_.value(id).isEmpty()
                         ? describe(info)
                         : bound_.value(id) + QStringLiteral(": ") + describe(info));
    }
    return words("While another program has the keyboard (as the desktop set them): %1")
        .arg(keys.join(QStringLiteral("; ")));
}
