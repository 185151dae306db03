// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/DisplayChoice.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>

// Where Orvel's windows go, chosen from the session before Qt picks its
// platform; the compositor asked what it offers, as a real one answers.
class TestDisplayChoice : public QObject
{
    Q_OBJECT
private slots:
    // QtTest pairs this with choice() by the _data suffix and runs that slot once for each row
    // below.
    void choice_data()
    {
        QTest::addColumn<QString>("platformSet");
        QTest::addColumn<QString>("sessionType");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("x11");
        QTest::addColumn<bool>("layerShell");
        QTest::addColumn<int>("choice");
        // Values must be streamed in the order the columns were added and with their exact types,
        // which is why the enum goes in as int. An empty string stands for a fact the session does
        // not give.
        const auto row = [](const char* name, const char* set, const char* type,
                            const char* wayland, const char* x11, bool layerShell,
                            DisplayChoice choice) {
            QTest::newRow(name) << QString::fromLatin1(set) << QString::fromLatin1(type)
                                << QString::fromLatin1(wayland) << QString::fromLatin1(x11)
                                << layerShell << int(choice);
        };
        row("x11 session", "", "x11", "", ":0", false, DisplayChoice::X11);
        row("GNOME on Wayland, XWayland there", "", "wayland", "wayland-0", ":0", false,
            DisplayChoice::XWayland);
        // Differs from the row above only in layerShell, and that alone moves the answer from
        // XWayland to Wayland.
        row("KDE or sway: layer-shell", "", "wayland", "wayland-0", ":0", true,
            DisplayChoice::Wayland);
        row("no XWayland either", "", "wayland", "wayland-0", "", false, DisplayChoice::Wayland);
        // With platformSet empty these same facts give XWayland, as in the GNOME row, so this
        // shows that a set platform is looked at before the displays.
        row("the user's choice wins", "wayland", "wayland", "wayland-0", ":0", false,
            DisplayChoice::AsSet);
        row("the user's xcb", "xcb", "x11", "", ":0", false, DisplayChoice::AsSet);
        row("a Wayland display without the session's word", "", "", "wayland-0", ":1", false,
            DisplayChoice::XWayland);
        // With neither display named, the expected answer falls back to X11.
        row("a tty", "", "tty", "", "", false, DisplayChoice::X11);
    }
    void choice()
    {
        QFETCH(QString, platformSet);
        QFETCH(QString, sessionType);
        QFETCH(QString, wayland);
        QFETCH(QString, x11);
        QFETCH(bool, layerShell);
        QFETCH(int, choice);
        SessionFacts facts;
        facts.platformSet = platformSet;
        facts.sessionType = sessionType;
        facts.waylandDisplay = wayland;
        facts.x11Display = x11;
        facts.layerShell = layerShell;
        QCOMPARE(int(chooseDisplay(facts)), choice);
    }

    // Under Weston, headless (tests/wayland-session.sh): it has a
    // compositor and no layer-shell; no display at all answers nothing.
    void aRealCompositorAnswers()
    {
        if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            QSKIP("run by the Wayland session's own entry");
        QVERIFY(compositorOffers("wl_compositor"));
        QVERIFY(!compositorOffers("zwlr_layer_shell_v1"));
        // Asks for the interface found two lines up, so only the display name can turn the answer
        // to false.
        QVERIFY(!compositorOffers("wl_compositor", QStringLiteral("no-such-display")));
    }

    // A socket that takes the connection and never answers: a second, not a hang.
    void aSilentCompositorIsNoHang()
    {
        QTemporaryDir runtime;
        const QString socket = runtime.filePath(QStringLiteral("silent"));
        QLocalServer server;
        // Nothing here accepts or runs an event loop: the system completes the connection from the
        // listen queue, and the client then waits for a reply that never comes.
        QVERIFY(server.listen(socket));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!compositorOffers("wl_compositor", socket));
        // The bound leaves slack above the expected second for a loaded machine; a failure prints
        // the milliseconds taken.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    }
};

// Guiless gives a QCoreApplication, so no platform plugin is loaded and the rows run without a
// display.
QTEST_GUILESS_MAIN(TestDisplayChoice)
#include "tst_displaychoice.moc"
