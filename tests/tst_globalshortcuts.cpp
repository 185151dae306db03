// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowRig.h"
#include "desktop/GlobalShortcutSettings.h"
#include "desktop/ShortcutsPortal.h"
#include "window/X11Display.h"
#include "window/X11KeyGrab.h"

#include <QDBusConnection>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>

namespace
{
// Returns what follows the given word on the first line that starts with it. Lines before that one
// are read and dropped, so answers must be asked for in the order the helper prints them. After
// the time limit a marker text comes back, which then shows up in the failed comparison.
QString answer(QProcess& helper, const QString& what, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        while (helper.canReadLine()) {
            const QString line = QString::fromUtf8(helper.readLine()).trimmed();
            if (line.startsWith(what))
                return line.mid(what.size()).trimmed();
        }
        // A short wait keeps the loop from spinning; the events are handled after it because the
        // objects under test live in this thread and need them to go on talking to the helper.
        helper.waitForReadyRead(50);
        QCoreApplication::processEvents();
    }
    return QStringLiteral("<no answer>");
}

// Blocks until the tool has ended. A tool that is missing or crashes gives a negative code and so
// counts as failure too.
bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}
} // namespace

// The commands that work while another program has the keyboard: through
// the desktop portal (a portal of the test's own on a private session bus,
// speaking the real interface), through a key grab on the X server with real
// key events, and the keys as the settings give them.
class TestGlobalShortcuts : public QObject
{
    Q_OBJECT
private slots:
    void keysFromTheSettings()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Orvel.ini"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "[GlobalShortcuts]\r\nNext=Ctrl+Alt+F9\r\nLyricsPanel=\r\nPrevious=nonsense\r\n");
        // Closing writes out the buffered text before the settings are read through the path.
        file.close();
        const GlobalShortcutSettings kept = GlobalShortcutSettings::read(IniFile(path));
        QCOMPARE(kept.keys.at(GlobalCommand::Next), QKeySequence(QStringLiteral("Ctrl+Alt+F9")));
        QVERIFY(kept.keys.at(GlobalCommand::LyricsPanel).isEmpty()); // taken away
        // Keys that cannot be read fall back to the default, whereas an empty value above means no
        // keys at all.
        QCOMPARE(kept.keys.at(GlobalCommand::Previous),
                 QKeySequence(QStringLiteral("Ctrl+Alt+Shift+B")));
        // PlayPause is not in the file, so it keeps its default.
        QCOMPARE(kept.keys.at(GlobalCommand::PlayPause),
                 QKeySequence(QStringLiteral("Ctrl+Alt+Shift+P")));
        // Only the unreadable entry is reported, as name and value; the emptied one is not an
        // error.
        QCOMPARE(kept.unread, QStringList{QStringLiteral("Previous=nonsense")});
    }

    void thePortalBindsAndSaysWhatIsPressed()
    {
        std::map<GlobalCommand, QKeySequence> keys;
        for (const GlobalCommandInfo& info : globalCommands())
            keys[info.command] = info.defaultKeys;
        {
            // No portal on the bus: said, and nothing waited for.
            QElapsedTimer clock;
            clock.start();
            ShortcutsPortal none(QDBusConnection::sessionBus(), keys);
            // The constructor must return without waiting for the bus; the status text arrives
            // later, through the event loop.
            QVERIFY(clock.elapsed() < 500);
            QTRY_VERIFY2(none.status().contains(QStringLiteral("GlobalShortcuts")),
                         qPrintable(none.status()));
        }
        QProcess portal;
        portal.start(QStringLiteral(ORVEL_SHORTCUTS_PORTAL), QStringList());
        QVERIFY(portal.waitForStarted());
        // The word stands alone on its line, so the rest is empty. The client is made only after
        // it, when the portal can be reached.
        QCOMPARE(answer(portal, QStringLiteral("ready")), QString());
        // A command without keys is still bound, with an empty trigger. That is why seven commands
        // are expected below and the list ends in "LyricsPanel=".
        keys[GlobalCommand::LyricsPanel] = QKeySequence();
        ShortcutsPortal shortcuts(QDBusConnection::sessionBus(), keys);
        // The spy must be in place before the portal is told to activate anything, or the first
        // signal would be missed.
        QSignalSpy activated(&shortcuts, &GlobalShortcuts::activated);
        // Keys go out under their X names: the left square bracket becomes bracketleft.
        QCOMPARE(answer(portal, QStringLiteral("bound")),
                 QStringLiteral("ok PlayPause=CTRL+ALT+SHIFT+p;Next=CTRL+ALT+SHIFT+n;"
                                "Previous=CTRL+ALT+SHIFT+b;LyricsSooner=CTRL+ALT+SHIFT+bracketleft;"
                                "LyricsLater=CTRL+ALT+SHIFT+bracketright;"
                                "DesktopLyrics=CTRL+ALT+SHIFT+d;LyricsPanel="));
        QTRY_COMPARE(shortcuts.bound().size(), 7);
        QVERIFY2(shortcuts.status().contains(QStringLiteral("CTRL+ALT+SHIFT+p")),
                 qPrintable(shortcuts.status()));
        portal.write("activate Next\n");
        QTRY_COMPARE(activated.size(), 1);
        QCOMPARE(activated[0][0].value<GlobalCommand>(), GlobalCommand::Next);
        // An unknown name is sent ahead of a known one. The pipe keeps the order, so when the
        // second signal is LyricsSooner the unknown name has raised none.
        portal.write("activate Nothing\n");
        portal.write("activate LyricsSooner\n");
        QTRY_COMPARE(activated.size(), 2);
        QCOMPARE(activated[1][0].value<GlobalCommand>(), GlobalCommand::LyricsSooner);
        // The end of its input is the helper's cue to finish.
        portal.closeWriteChannel();
        QVERIFY(portal.waitForFinished(5000));
    }

    // The keys taken from the X server: pressed while another program's
    // window has the keyboard, they reach the player.
    void aKeyGrabOnX11()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        // There must be titles in the list before a key can start one.
        mainWindow.scanFolder(rig.album);
        QVERIFY2(mainWindow.globalShortcuts().status().contains(QStringLiteral("Ctrl+Alt+Shift+P")),
                 qPrintable(mainWindow.globalShortcuts().status()));
        // Another program with the keyboard.
        QProcess other;
        other.start(QStringLiteral("xmessage"),
                    {QStringLiteral("-geometry"), QStringLiteral("+400+300"),
                     QStringLiteral("another program")});
        QVERIFY(other.waitForStarted());
        QString window;
        // The window may take a while to appear, so it is looked for up to 50 times with 100 ms
        // between tries.
        for (int tries = 0; tries < 50 && window.isEmpty(); ++tries) {
            QProcess search;
            search.start(
                QStringLiteral("xdotool"),
                {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("xmessage")});
            search.waitForFinished();
            // The search prints one window number per line; the first is enough.
            window = QString::fromLatin1(search.readAllStandardOutput()).section(u'\n', 0, 0);
            QTest::qWait(100);
        }
        QVERIFY(!window.isEmpty());
        QVERIFY(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}));
        // With the keyboard elsewhere, a key can reach the player only through the grab.
        QVERIFY(!mainWindow.isActiveWindow());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+p")}));
        QTRY_COMPARE(mainWindow.core().state(), PlayState::Playing);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+bracketleft")}));
        // One press shifts the lyrics by 100 ms.
        QTRY_COMPARE(mainWindow.core().lyrics().shownSoonerMs(), qint64(100));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+shift+n")}));
        QTRY_COMPARE(mainWindow.core().currentTitle(), QStringLiteral("02 Noon"));
        // The same letter without all of its modifiers is the other program's.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+p")}));
        // A press taken by mistake would need a moment to change the state, so events run before
        // the state is compared.
        runLoop(200);
        QCOMPARE(mainWindow.core().state(), PlayState::Playing);
        other.kill();
        other.waitForFinished();
    }

    // A key another program holds is left to it, and said.
    void aKeyAnotherProgramHolds()
    {
        // A second connection plays the other program, since the server counts key grabs by
        // connection.
        xcb_connection_t* other = xcb_connect(nullptr, nullptr);
        // xcb_connect returns an object even when it fails, so the error has to be asked for.
        QVERIFY(other && !xcb_connection_has_error(other));
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
        std::map<GlobalCommand, QKeySequence> keys{
            {GlobalCommand::Next, QKeySequence(QStringLiteral("Ctrl+Alt+Shift+N"))},
            {GlobalCommand::PlayPause, QKeySequence(QStringLiteral("Ctrl+Alt+Shift+P"))}};
        {
            // What the grab finds for N, taken first by the other connection.
            std::unique_ptr<X11KeyGrab> probe = X11KeyGrab::make(keys);
            // Both keys are free at first, so a key missing later is missing because of the other
            // connection. The probe goes away with this block; while it held N, the other
            // connection could not take it.
            QCOMPARE(probe->grabbed().size(), 2);
        }
        // The key that types 'n' on the server's keyboard.
        const xcb_setup_t* setup = xcb_get_setup(other);
        // Both ends count: key codes 8 to 255 would make 248.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
            other, xcb_get_keyboard_mapping(other, setup->min_keycode, quint8(count)), nullptr);
        QVERIFY(mapping);
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
        int code = 0;
        for (int k = 0; k < count && !code; ++k) {
            // Each key code has a row of keysyms, the one without modifiers first. For Latin
            // letters the keysym equals the character code.
            if (keysyms[k * mapping->keysyms_per_keycode] == 'n')
                code = setup->min_keycode + k;
        }
        // The keysyms lie inside the reply and must not be used after this.
        std::free(mapping);
        QVERIFY(code > 0);
        // A grab matches the exact modifiers, so the key is taken both without and with Mod2,
        // where Num Lock usually sits.
        for (const quint16 locks : {quint16(0), quint16(XCB_MOD_MASK_2)})
            xcb_grab_key(
                other, 1, root,
                quint16(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | locks),
                quint8(code), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_flush(other);
        // Held once the server has taken it.
        std::free(xcb_get_input_focus_reply(other, xcb_get_input_focus(other), nullptr));
        std::unique_ptr<X11KeyGrab> grab = X11KeyGrab::make(keys);
        // The spy can only be attached once the grab exists, so the notice has to come later, from
        // the event loop.
        QSignalSpy notices(grab.get(), &GlobalShortcuts::notice);
        QCOMPARE(grab->grabbed(), QStringList{QStringLiteral("Ctrl+Alt+Shift+P")});
        QTRY_COMPARE(notices.size(), 1);
        QVERIFY2(notices[0][0].toString().contains(QStringLiteral("Ctrl+Alt+Shift+N")),
                 qPrintable(notices[0][0].toString()));
        xcb_disconnect(other);
    }
};

// The main window needs a full application object, so this program must have a display.
QTEST_MAIN(TestGlobalShortcuts)
#include "tst_globalshortcuts.moc"
