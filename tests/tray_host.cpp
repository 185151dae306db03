// SPDX-License-Identifier: GPL-3.0-or-later
// A tray host as a desktop's panel is one: the StatusNotifierWatcher on the
// session bus, which items register with, and a reader of the items as a
// panel reads them. Commands on its standard input, answers on its output:
//   tooltip   "tooltip TITLE|TEXT" of the last item registered
//   menu      "menu LABEL|LABEL|..." of its menu (com.canonical.dbusmenu)
//   middle    a middle click on it (SecondaryActivate)
//   activate  a click on it (Activate)
//   click L   a click on its menu's entry labelled L
//   tips      "tips N": how many times it said its tooltip changed
// It prints "ready" once it holds the watcher's name, and "registered
// SERVICE" for each item.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QSocketNotifier>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>

// Keeps the items that register over D-Bus, and turns each input line into blocking calls on the
// newest of them. Registration stores the service and path that the free functions below use as
// the address for properties, menu and clicks. The menu is fetched afresh for each command rather
// than cached. Tooltip signals are counted through the same event loop that reads the commands, so
// a count moves only between commands.
class Watcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    QStringList items() const { return items_; }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    // RegisterStatusNotifierItem appends to both lists together, so lastService and lastPath
    // describe the same item. Both are empty before the first registration.
    QString lastService() const { return services_.isEmpty() ? QString() : services_.last(); }
    QString lastPath() const { return paths_.isEmpty() ? QString() : paths_.last(); }
    // Counts the signals of all registered items together and is not reset, so a test compares the
    // values before and after a change.
    int tips = 0;

public slots:
    void RegisterStatusNotifierItem(const QString& serviceOrPath, const QDBusMessage& message)
    {
        // A path alone names an item on the caller's own connection.
        const bool isPath = serviceOrPath.startsWith(u'/');
        // "/a/Item" sent from ":1.5" gives service ":1.5" and path "/a/Item"; "org.example.App"
        // gives that service and the default path "/StatusNotifierItem".
        const QString service = isPath ? message.service() : serviceOrPath;
        const QString path = isPath ? serviceOrPath : QStringLiteral("/StatusNotifierItem");
        services_ << service;
        paths_ << path;
        items_ << service + path;
        // What a panel listens for: a new tooltip to show.
        QDBusConnection::sessionBus().connect(service, path,
                                              QStringLiteral("org.kde.StatusNotifierItem"),
                                              QStringLiteral("NewToolTip"), this, SLOT(countTip()));
        std::printf("registered %s\n", qPrintable(service));
        std::fflush(stdout);
        emit StatusNotifierItemRegistered(service + path);
    }
    void RegisterStatusNotifierHost(const QString&) {}

private slots:
    void countTip() { ++tips; }

signals:
    void StatusNotifierItemRegistered(const QString& item);
    void StatusNotifierItemUnregistered(const QString& item);
    void StatusNotifierHostRegistered();

private:
    QStringList items_;
    QStringList services_;
    QStringList paths_;
};

namespace
{
// Asks through the standard Properties interface, whose Get wraps the value in a variant that is
// unwrapped here. An error, no answer within 5 seconds or no registered item gives an invalid
// QVariant, which callers have to expect.
QVariant property(const Watcher& watcher, const char* name)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        watcher.lastService(), watcher.lastPath(),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.kde.StatusNotifierItem") << QString::fromLatin1(name);
    const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return qvariant_cast<QDBusVariant>(reply.arguments().first()).variant();
}

// Takes apart the tooltip structure (sa(iiay)ss): icon name, pixmaps, title, text. The argument is
// read strictly in order, so the icon and pixmaps have to be consumed even though only the last
// two strings are used.
QString toolTip(const Watcher& watcher)
{
    const QVariant value = property(watcher, "ToolTip");
    if (!value.canConvert<QDBusArgument>())
        return QStringLiteral("<none>");
    const QDBusArgument argument = value.value<QDBusArgument>();
    QString icon;
    QString title;
    QString text;
    argument.beginStructure();
    argument >> icon;
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray pixels;
        argument.beginStructure();
        argument >> width >> height >> pixels;
        argument.endStructure();
    }
    argument.endArray();
    argument >> title >> text;
    argument.endStructure();
    // On one line of the answer: a line break as \\n.
    return QString(title + u'|' + text).replace(u'\n', QStringLiteral("\\n"));
}

// The label is what commands name an entry by, the id what the menu's Event call needs.
struct Entry {
    int id;
    QString label;
};

// Reads one menu node, (ia{sv}av), and calls itself for its children, so submenus end up in one
// flat list with a parent before its children. The root normally has no label and then adds
// nothing itself.
void entriesOf(const QDBusArgument& item, QList<Entry>& entries)
{
    int id = 0;
    QVariantMap properties;
    item.beginStructure();
    item >> id >> properties;
    // Separators and nodes without a label are left out, but their children are still read.
    // Ampersands are dropped, so "&Play" is listed, and clicked, as "Play".
    if (properties.value(QStringLiteral("type")).toString() != u"separator" &&
        properties.contains(QStringLiteral("label")))
        entries.append({id, properties.value(QStringLiteral("label")).toString().remove(u'&')});
    item.beginArray();
    while (!item.atEnd()) {
        // Each child is wrapped in a variant of its own, which has to be opened before its
        // structure can be read.
        QDBusVariant child;
        item >> child;
        entriesOf(child.variant().value<QDBusArgument>(), entries);
    }
    item.endArray();
    item.endStructure();
}

QString menuPathOf(const Watcher& watcher)
{
    return qvariant_cast<QDBusObjectPath>(property(watcher, "Menu")).path();
}

// Goes through the steps of a panel opening the menu: AboutToShow gives the application its chance
// to bring the menu up to date, and only then is the layout fetched. The reply to AboutToShow is
// not looked at.
QList<Entry> menuEntries(const Watcher& watcher)
{
    const QString menuPath = menuPathOf(watcher);
    QDBusMessage about = QDBusMessage::createMethodCall(watcher.lastService(), menuPath,
                                                        QStringLiteral("com.canonical.dbusmenu"),
                                                        QStringLiteral("AboutToShow"));
    about << 0;
    QDBusConnection::sessionBus().call(about, QDBus::Block, 5000);
    QDBusMessage layout = QDBusMessage::createMethodCall(watcher.lastService(), menuPath,
                                                         QStringLiteral("com.canonical.dbusmenu"),
                                                         QStringLiteral("GetLayout"));
    // From the root (0), to any depth (-1), with all properties (an empty list of names).
    layout << 0 << -1 << QStringList();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(layout, QDBus::Block, 5000);
    QList<Entry> entries;
    // A good reply holds the layout's revision and then the root node. One with fewer arguments,
    // as after an error, gives an empty list.
    if (reply.arguments().size() >= 2)
        entriesOf(reply.arguments().at(1).value<QDBusArgument>(), entries);
    return entries;
}

QString menu(const Watcher& watcher)
{
    QStringList labels;
    for (const Entry& entry : menuEntries(watcher))
        labels << entry.label;
    return labels.join(u'|');
}

// Reads the menu again to get current ids. Every entry with this exact label gets the event, those
// in submenus too; when none matches, nothing is sent and the command still ends with "done".
void click(const Watcher& watcher, const QString& label)
{
    for (const Entry& entry : menuEntries(watcher)) {
        if (entry.label != label)
            continue;
        QDBusMessage event = QDBusMessage::createMethodCall(
            watcher.lastService(), menuPathOf(watcher), QStringLiteral("com.canonical.dbusmenu"),
            QStringLiteral("Event"));
        // The Event signature is (isvu): the id, the event's name, a variant of data and an
        // unsigned timestamp. Hence the QDBusVariant around the zero and the u on the last one.
        event << entry.id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0))
              << 0u;
        QDBusConnection::sessionBus().call(event, QDBus::Block, 5000);
    }
}

// Both methods take a screen position, sent as 0, 0. The call blocks until the item replies or 5
// seconds pass, so "done" normally comes after the item has handled the click.
void activate(const Watcher& watcher, const char* method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(watcher.lastService(), watcher.lastPath(),
                                                       QStringLiteral("org.kde.StatusNotifierItem"),
                                                       QString::fromLatin1(method));
    call << 0 << 0;
    QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Watcher watcher;
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Exported before the name is taken: items start registering as soon as the watcher's name
    // appears, and the object has to be there by then.
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::fprintf(stderr, "tray_host: cannot hold the watcher's name\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        std::string line;
        // The end of input quits the event loop, so closing the pipe is enough to stop the host.
        if (!std::getline(std::cin, line)) {
            app.quit();
            return;
        }
        // Commands have to match whole, except click: rfind with position 0 tests for the prefix,
        // and substr(6) is all after it, so a label may hold spaces ("click Play next" gives "Play
        // next").
        if (line == "tooltip")
            std::printf("tooltip %s\n", qPrintable(toolTip(watcher)));
        else if (line == "menu")
            std::printf("menu %s\n", qPrintable(menu(watcher)));
        else if (line == "middle")
            activate(watcher, "SecondaryActivate");
        else if (line == "activate")
            activate(watcher, "Activate");
        else if (line.rfind("click ", 0) == 0)
            click(watcher, QString::fromStdString(line.substr(6)));
        else if (line == "tips")
            std::printf("tips %d\n", watcher.tips);
        // Ends the answer to each command, including those that print nothing else and unknown
        // ones, so the reader knows when to stop waiting.
        std::printf("done\n");
        std::fflush(stdout);
    });
    return app.exec();
}

#include "tray_host.moc"
