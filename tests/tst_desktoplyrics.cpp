// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop lyrics on a real X server (Xvfb), with and without a compositor:
// what they show and when, what is drawn on light and dark desktops, that
// clicks pass through while locked, that they move unlocked, and that their
// place is kept. Pointer input comes from xdotool, through the X server, as
// a user's would; the compositor is xcompmgr, started and ended here.
#include "WindowRig.h"
#include "settings/IniFile.h"
#include "window/DesktopLyrics.h"

#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace
{
// Lines for the first track: a line with its translation (one time), a
// line sung word by word, and a last line.
const QByteArray kLyrics = "[00:00.50]first line\n"
                           "[00:00.50]translated line\n"
                           "[00:01.20]<00:01.20>sung <00:01.60>word <00:02.00>by <00:02.40>word\n"
                           "[00:02.60]last line\n";

// The desktop under the lyrics: one colour, and what reached it.
class Desktop : public QWidget
{
public:
    explicit Desktop(const QColor& colour) : QWidget(nullptr, Qt::FramelessWindowHint)
    {
        QPalette palette;
        palette.setColor(QPalette::Window, colour);
        setPalette(palette);
        setAutoFillBackground(true);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }
    int presses = 0;
    QPoint pressedAt;
    int wheels = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        pressedAt = event->globalPosition().toPoint();
    }
    void wheelEvent(QWheelEvent*) override { ++wheels; }
};

// Counts the presses and wheel turns that reach a window.
class InputCount : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel;
        return false;
    }
};

// The pointer, as the X server moves it for a user.
void pointer(const QStringList& steps)
{
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), steps), 0);
    runLoop(150);
}

// The window's states as a window manager and a taskbar read them.
QByteArray windowStates(const QWidget& window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window.winId()),
                                          QStringLiteral("_NET_WM_STATE")});
    xprop.waitForFinished();
    return xprop.readAllStandardOutput();
}

QString number(int value)
{
    return QString::number(value);
}

bool onWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QImage screenshot()
{
    runLoop(200); // what was painted reaches the screen (through the compositor)
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

double luminance(QRgb pixel)
{
    const auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) +
           0.0722 * channel(qBlue(pixel));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

bool near(QRgb a, QRgb b, int by)
{
    return qAbs(qRed(a) - qRed(b)) <= by && qAbs(qGreen(a) - qGreen(b)) <= by &&
           qAbs(qBlue(a) - qBlue(b)) <= by;
}

// A window's rectangle of the screenshot.
QImage part(const QImage& screen, const QWidget& window)
{
    return screen.copy(window.geometry());
}

// Pixels of part near colour.
int pixelsOf(const QImage& image, QRgb colour, int by = 8)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += near(image.pixel(x, y), colour, by);
    return count;
}
} // namespace

class TestDesktopLyrics : public QObject
{
    Q_OBJECT
private:
    QProcess compositor_;

    void startCompositor()
    {
        compositor_.start(QStringLiteral("xcompmgr"), QStringList());
        QVERIFY2(compositor_.waitForStarted(), "xcompmgr is installed by make test");
    }
    void endCompositor()
    {
        compositor_.terminate();
        compositor_.waitForFinished();
    }

    // The window over the album with the first track's lines, desktop
    // lyrics turned on with D as a user does. Null when they did not show.
    DesktopLyrics* showOver(WindowRig& rig)
    {
        QFile lyrics(rig.track("01 Morning.lrc"));
        if (!lyrics.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return nullptr;
        lyrics.write(kLyrics);
        lyrics.close();
        // No window manager here gives the focus to a window that shows: the
        // pointer's tool does, as a user's click would.
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.show();
        if (!QTest::qWaitForWindowExposed(&mainWindow))
            return nullptr;
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                           QString::number(mainWindow.winId())});
        QWidget* focus = showOverTheAlbum(rig);
        if (!focus) {
            qWarning("the main window did not become active");
            return nullptr;
        }
        QTest::keyClick(focus, Qt::Key_D);
        DesktopLyrics* desktop = rig.mainWindow->desktopLyrics();
        if (!desktop || !QTest::qWaitForWindowExposed(desktop)) {
            qWarning("desktop lyrics did not show");
            return nullptr;
        }
        return desktop;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QStringLiteral("xcb") || onWayland(),
                 "run under an X server or a Wayland compositor: make test starts one");
    }

    void init()
    {
        // The Wayland session runs its own case alone.
        if (onWayland() && QTest::currentTestFunction() != QByteArray("theyShowOnWayland"))
            QSKIP("this case needs an X server");
    }

    // Under a Wayland compositor (Weston, headless, which has no pointer to
    // move): they show, drawn whole, and locked their input region is one
    // corner pixel; unlocking and locking again make the window anew without
    // a fault. The compositor places windows itself.
    void theyShowOnWayland()
    {
        if (!onWayland())
            QSKIP("run by the Wayland session's own entry");
        WindowRig rig;
        QFile lyrics(rig.track("01 Morning.lrc"));
        QVERIFY(lyrics.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lyrics.write(kLyrics);
        lyrics.close();
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        mainWindow.scanFolder(rig.album);
        // Headless, no seat gives a window the keyboard: the menu's command.
        mainWindow.desktopLyricsAction->trigger();
        DesktopLyrics* desktop = mainWindow.desktopLyrics();
        QVERIFY(desktop);
        QVERIFY(QTest::qWaitForWindowExposed(desktop));
        // Weston has no layer-shell: a window, which may fall behind others,
        // and Orvel says so, once.
        QVERIFY(!desktop->isLayerSurface());
        const QString notAbove = QStringLiteral("這個桌面不讓桌面歌詞停在其他視窗之上");
        QCOMPARE(mainWindow.lyricLabel->text(), notAbove);
        mainWindow.desktopLyricsAction->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(mainWindow.lyricLabel->text() != notAbove, 8000);
        mainWindow.desktopLyricsAction->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(desktop));
        QVERIFY(mainWindow.lyricLabel->text() != notAbove);
        QVERIFY(desktop->isComposited());
        QVERIFY(desktop->mask().isEmpty()); // nothing cut from what is drawn
        // Input goes through but for one corner pixel: the window's mask is
        // its input region there.
        QCOMPARE(desktop->windowHandle()->mask(), QRegion(0, 0, 1, 1));
        mainWindow.play();
        rig.listen(600);
        QCOMPARE(desktop->currentText(), QStringLiteral("first line"));
        const QImage drawn = desktop->grab().toImage();
        QVERIFY(pixelsOf(drawn, desktop->settings().textColor.rgb()) > 300);
        QVERIFY(pixelsOf(drawn, desktop->settings().outlineColor.rgb(), 40) > 300);

        mainWindow.lockDesktopLyricsAction->trigger();
        QVERIFY(!desktop->isLocked());
        QVERIFY(QTest::qWaitForWindowExposed(desktop));
        QVERIFY(desktop->windowHandle()->mask().isEmpty()); // all of it takes input
        mainWindow.lockDesktopLyricsAction->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(desktop));
        QCOMPARE(desktop->windowHandle()->mask(), QRegion(0, 0, 1, 1));
        QCOMPARE(pixelsOf(desktop->grab().toImage(), desktop->settings().textColor.rgb()),
                 pixelsOf(drawn, desktop->settings().textColor.rgb()));
        rig.listen(700);
        QCOMPARE(desktop->currentText(), QStringLiteral("sung word by word"));
        // F2: the compositor keeps no window on top for a program that
        // asks, and Orvel says so, once.
        // (No KWin answers on the bus to keep it on top: said when that is known.)
        mainWindow.stayOnTopAction->trigger();
        QTRY_COMPARE(mainWindow.lyricLabel->text(),
                     QStringLiteral("這個桌面不讓程式自己保持在最上層"));
        mainWindow.stayOnTopAction->trigger();
        // The notice ends in its few seconds; pinned again, nothing is said.
        QTRY_VERIFY_WITH_TIMEOUT(mainWindow.lyricLabel->text() !=
                                     QStringLiteral("這個桌面不讓程式自己保持在最上層"),
                                 8000);
        mainWindow.stayOnTopAction->trigger();
        QTest::qWait(1000); // the bus's answer, which said it the first time
        QVERIFY(mainWindow.lyricLabel->text() !=
                QStringLiteral("這個桌面不讓程式自己保持在最上層"));
        QVERIFY(mainWindow.close());
    }

    void cleanup() { endCompositor(); }

    // The line of the moment, and under it its translation or the next line;
    // the title, dimmed, before the first line and when stopped; nothing
    // for an empty playlist. D shows and hides them and the file keeps it.
    void whatTheyShowAndWhen()
    {
        WindowRig rig;
        DesktopLyrics* desktop = showOver(rig);
        QVERIFY(desktop);
        MainWindow& mainWindow = *rig.mainWindow;
        QVERIFY(desktop->isVisible());
        QVERIFY(QApplication::activeWindow() == &mainWindow); // showing took no focus
        // Above other windows, and neither in the taskbar nor in the pager.
        const QByteArray states = windowStates(*desktop);
        QVERIFY2(states.contains("_NET_WM_STATE_SKIP_TASKBAR") &&
                     states.contains("_NET_WM_STATE_SKIP_PAGER") &&
                     states.contains("_NET_WM_STATE_ABOVE"),
                 states.constData());
        QCOMPARE(desktop->currentText(), QStringLiteral("01 Morning"));
        QVERIFY(desktop->isDimmed());

        mainWindow.play();
        struct Moment {
            qint64 ms;
            const char* first;
            const char* second;
            bool dimmed;
        };
        const Moment moments[] = {
            {200, "01 Morning", "first line", true},
            {499, "01 Morning", "first line", true},
            {500, "first line", "translated line", false},
            {1199, "first line", "translated line", false},
            {1200, "sung word by word", "last line", false},
            {2600, "last line", "", false},
        };
        qint64 at = 0;
        QImage before;
        for (const Moment& moment : moments) {
            rig.listen(moment.ms - at);
            at = moment.ms;
            QCOMPARE(desktop->currentText(), QString::fromUtf8(moment.first));
            QCOMPARE(desktop->secondText(), QString::fromUtf8(moment.second));
            QCOMPARE(desktop->isDimmed(), moment.dimmed);
            const QImage drawn = part(screenshot(), *desktop);
            if (moment.ms == 500 || moment.ms == 1200)
                QVERIFY2(drawn != before, "the new line is drawn at its time");
            before = drawn;
        }

        mainWindow.stop();
        QCOMPARE(desktop->currentText(), QStringLiteral("01 Morning"));
        QVERIFY(desktop->isDimmed());
        QVERIFY(desktop->secondText().isEmpty());

        // An empty folder: nothing to show, so nothing shows.
        const QString empty = rig.dir.filePath(QStringLiteral("empty"));
        QDir().mkpath(empty);
        mainWindow.scanFolder(empty);
        QVERIFY(desktop->currentText().isEmpty());
        QVERIFY(!desktop->isVisible());
        mainWindow.scanFolder(rig.album);
        QVERIFY(desktop->isVisible());

        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, Qt::Key_D);
        QVERIFY(!desktop->isVisible());
        QVERIFY(mainWindow.close());
        QFile file(rig.settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("[DesktopLyrics]\r\nShown=0\r\nLocked=1\r\n"));
    }

    // The sung part is filled in the sung colour as the words are sung;
    // paused, the line stays as it was drawn.
    // The three layouts and the lines under each line, chosen in the main
    // window's menu and kept: the line alone with its readings, the next
    // line dimmed under them, two rows in turn; a duet's second voice in a
    // colour of its own; the romanized line filled as it is sung.
    void layoutsReadingsAndVoices()
    {
        QTemporaryDir settings;
        WindowRig rig(settings.path());
        DesktopLyrics* desktop = showOver(rig);
        QVERIFY(desktop);
        MainWindow& mainWindow = *rig.mainWindow;
        QFile lyrics(rig.track("01 Morning.lrc"));
        QVERIFY(lyrics.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lyrics.write("[00:00.50]<00:00.50>사랑<00:00.90>해\n[00:00.50]I love you\n"
                     "[00:01.50]보고 싶어\n[00:02.50]last\n");
        lyrics.close();
        const auto choose = [&](DesktopLayout layout, ShownLines lines) {
            mainWindow.chooseDesktopLyrics([&](DesktopLyricsSettings& kept) {
                kept.layout = layout;
                kept.lines = lines;
            });
        };
        choose(DesktopLayout::OneLine, ShownLines::All);
        mainWindow.play();
        rig.listen(800);
        QTRY_COMPARE(desktop->rowTexts(),
                     QStringList({QStringLiteral("사랑해"), QStringLiteral("I love you"),
                                  QStringLiteral("saranghae")}));
        const int oneHeight = desktop->height();
        choose(DesktopLayout::TwoLines, ShownLines::WithRomanization);
        QCOMPARE(desktop->rowTexts(),
                 QStringList({QStringLiteral("사랑해"), QStringLiteral("saranghae"),
                              QStringLiteral("보고 싶어")}));
        // A large row and two small ones, as before: the window keeps its height.
        QCOMPARE(desktop->height(), oneHeight);
        // The romanized line fills with its line: 0.3 s into 사랑 (0.4 s).
        QVERIFY(desktop->sungPixels() > 0);
        const QImage drawn = part(screenshot(), *desktop);
        QVERIFY(pixelsOf(drawn, desktop->settings().sungColor.rgb(), 24) > 20);

        // In turn, each row with its own reading under it.
        choose(DesktopLayout::Alternating, ShownLines::WithRomanization);
        QTRY_COMPARE(desktop->rowTexts(),
                     QStringList({QStringLiteral("사랑해"), QStringLiteral("saranghae"),
                                  QStringLiteral("보고 싶어"), QStringLiteral("bogo sipeo")}));
        choose(DesktopLayout::Alternating, ShownLines::SungOnly);
        QCOMPARE(desktop->rowTexts(),
                 QStringList({QStringLiteral("사랑해"), QStringLiteral("보고 싶어")}));
        QVERIFY(desktop->rowColor(1) != desktop->rowColor(0)); // the next one waits
        rig.listen(1000); // the second line: sung on the second row
        QCOMPARE(desktop->rowTexts(),
                 QStringList({QStringLiteral("last"), QStringLiteral("보고 싶어")}));
        QCOMPARE(desktop->rowColor(1), desktop->settings().textColor);
        rig.listen(1000);
        QCOMPARE(desktop->rowTexts(), QStringList({QStringLiteral("last"), QString()}));

        // A duet: the second voice in its own colour.
        mainWindow.stop();
        QFile::remove(lyrics.fileName());
        QFile ttml(rig.track("01 Morning.ttml"));
        QVERIFY(ttml.open(QIODevice::WriteOnly));
        ttml.write("<tt><head><metadata><agent xml:id=\"v1\"/><agent xml:id=\"v2\"/></metadata></h"
                   "ead><body><p begin=\"0.5\" agent=\"v1\">one</p><p begin=\"1.5\" agent=\"v2\">t"
                   "wo</p></body></tt>");
        ttml.close();
        choose(DesktopLayout::TwoLines, ShownLines::WithTranslation);
        mainWindow.play();
        rig.listen(800);
        // The translation's row stays, empty: the window keeps its height.
        QCOMPARE(desktop->rowTexts(),
                 QStringList({QStringLiteral("one"), QString(), QStringLiteral("two")}));
        const QColor first = desktop->rowColor(0);
        rig.listen(1000);
        QCOMPARE(desktop->currentText(), QStringLiteral("two"));
        QVERIFY(desktop->rowColor(0) != first);
        QVERIFY(pixelsOf(part(screenshot(), *desktop), desktop->rowColor(0).rgb(), 12) > 100);
        mainWindow.close();
        const IniFile kept(settings.path() + QStringLiteral("/Orvel.ini"));
        QCOMPARE(
            kept.readString(QStringLiteral("DesktopLyrics"), QStringLiteral("Layout"), QString()),
            QStringLiteral("two"));
        QCOMPARE(
            kept.readString(QStringLiteral("DesktopLyrics"), QStringLiteral("Lines"), QString()),
            QStringLiteral("translation"));
    }

    void theSungPartIsDrawnAndStaysAtAPause()
    {
        WindowRig rig;
        DesktopLyrics* desktop = showOver(rig);
        QVERIFY(desktop);
        MainWindow& mainWindow = *rig.mainWindow;
        const QRgb sung = desktop->settings().sungColor.rgb();
        mainWindow.play();
        rig.listen(1300);
        const int early = pixelsOf(part(screenshot(), *desktop), sung);
        rig.listen(800);
        const int later = pixelsOf(part(screenshot(), *desktop), sung);
        QVERIFY2(early > 20 && later > 2 * early,
                 qPrintable(QStringLiteral("%1 then %2 sung pixels").arg(early).arg(later)));
        QVERIFY(desktop->sungPixels() > 0);

        mainWindow.togglePause();
        const qreal atPause = desktop->sungPixels();
        const QImage paused = part(screenshot(), *desktop);
        runLoop(300);
        QCOMPARE(desktop->sungPixels(), atPause);
        QCOMPARE(part(screenshot(), *desktop), paused);
    }

    // A line wider than the window stands for the first fifth of its time,
    // then moves to the left until its end shows, as in the main window.
    void aLongLineScrolls()
    {
        WindowRig rig;
        DesktopLyrics* desktop = showOver(rig);
        QVERIFY(desktop);
        QFile lyrics(rig.track("01 Morning.lrc"));
        QVERIFY(lyrics.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lyrics.write("[00:00.00]" + QByteArray("a long line of many words ").repeated(12) +
                     "\n[00:02.50]the end\n");
        lyrics.close();
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.play();
        rig.listen(300); // 12 % of the line's 2.5 s
        QVERIFY(desktop->currentText().startsWith(QStringLiteral("a long line")));
        QCOMPARE(desktop->scrollPixels(), 0.0);
        const QImage standing = part(screenshot(), *desktop);
        rig.listen(1000); // 52 %
        const qreal midway = desktop->scrollPixels();
        QVERIFY(midway > 0);
        const QImage moved = part(screenshot(), *desktop);
        QVERIFY(moved != standing);
        rig.listen(1000); // 92 %: its end shows
        QVERIFY(desktop->scrollPixels() > midway);
    }

    // Readable on a light and on a dark desktop, with and without a
    // compositor: every edge of the letters meets the outline, whose
    // contrast with them is that of black on white; only the text is drawn.
    void readableOnAnyDesktop_data()
    {
        QTest::addColumn<bool>("composited");
        QTest::addColumn<QColor>("background");
        QTest::newRow("light, no compositor") << false << QColor(232, 228, 200);
        QTest::newRow("dark, no compositor") << false << QColor(32, 36, 56);
        QTest::newRow("light, compositor") << true << QColor(232, 228, 200);
        QTest::newRow("dark, compositor") << true << QColor(32, 36, 56);
    }

    void readableOnAnyDesktop()
    {
        QFETCH(const bool, composited);
        QFETCH(const QColor, background);
        if (composited)
            startCompositor();
        Desktop under(background);
        under.show();
        QVERIFY(QTest::qWaitForWindowExposed(&under));
        WindowRig rig;
        DesktopLyrics* desktop = showOver(rig);
        QVERIFY(desktop);
        QTRY_COMPARE_WITH_TIMEOUT(desktop->isComposited(), composited, 5000);
        rig.mainWindow->play();
        rig.listen(600); // a line and its translation, in the text colour
        const QImage shot = part(screenshot(), *desktop);
        QVERIFY(shot.save(QCoreApplication::applicationDirPath() +
                          QStringLiteral("/desktop-lyrics-") +
                          QString::fromLatin1(QTest::currentDataTag())
                              .replace(QLatin1String(", "), QLatin1String("-"))
                              .replace(QLatin1Char(' '), QLatin1Char('-')) +
                          QStringLiteral(".png")));

        const QRgb text = desktop->settings().textColor.rgb();
        const QRgb ground = background.rgb();
        int letters = 0;
        int edges = 0;
        int readableEdges = 0;
        int drawn = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb pixel = shot.pixel(x, y);
                drawn += !near(pixel, ground, 24);
                if (!near(pixel, text, 8))
                    continue;
                ++letters;
                const bool edge =
                    x == 0 || y == 0 || x + 1 == shot.width() || y + 1 == shot.height() ||
                    !near(shot.pixel(x - 1, y), text, 8) || !near(shot.pixel(x + 1, y), text, 8) ||
                    !near(shot.pixel(x, y - 1), text, 8) || !near(shot.pixel(x, y + 1), text, 8);
                if (!edge)
                    continue;
                ++edges;
                // Within two pixels of an edge, what sets the letter apart.
                double best = 1;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        if (shot.rect().contains(x + dx, y + dy))
                            best = qMax(best, contrast(text, shot.pixel(x + dx, y + dy)));
                readableEdges += best >= 7;
            }
        }
        const int area = shot.width() * shot.height();
        QVERIFY2(letters > 500, qPrintable(number(letters)));
        QVERIFY2(
            readableEdges >= edges * 98 / 100,
            qPrintable(QStringLiteral("%1 of %2 edges readable").arg(readableEdges).arg(edges)));
        // Never a box: the rest of the window shows the desktop.
        QVERIFY2(drawn < area * 45 / 100,
                 qPrintable(QStringLiteral("%1 of %2 pixels drawn").arg(drawn).arg(area)));
        if (!composited) {
            // Cut to the text: the shape holds the text and its outline, and little else.
            const QRegion shape = desktop->shownRegion();
            int shapeArea = 0;
            for (const QRect& rect : shape)
                shapeArea += rect.width() * rect.height();
            QVERIFY2(shapeArea < area * 45 / 100 && shapeArea >= drawn,
                     qPrintable(QStringLiteral("shape %1, drawn %2").arg(shapeArea).arg(drawn)));
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (!shape.contains(QPoint(x, y)) && !near(shot.pixel(x, y), ground, 24))
                        QFAIL(qPrintable(
                            QStringLiteral("drawn outside the shape at %1,%2").arg(x).arg(y)));
        } else {
            QVERIFY(desktop->mask().isEmpty()); // the compositor shows what lies under it
        }
    }

    // A compositor that starts or ends while they show: the cut follows.
    void theCompositorComesAndGoes()
    {
        WindowRig rig;
        DesktopLyrics* desktop = showOver(rig);
        QVERIFY(desktop);
        QVERIFY(!desktop->isComposited());
        QVERIFY(!desktop->mask().isEmpty());
        startCompositor();
        QTRY_VERIFY_WITH_TIMEOUT(desktop->isComposited(), 5000);
        QVERIFY(desktop->mask().isEmpty());
        endCompositor();
        QTRY_VERIFY_WITH_TIMEOUT(!desktop->isComposited(), 5000);
        QVERIFY(!desktop->mask().isEmpty());
    }

    // Locked, a click and the wheel over the text reach the window under it.
    // Unlocked (the main window's menu), a drag moves them, the wheel sets
    // the font size, and their lock button locks them again. The place is
    // kept, and a place off every screen comes back onto one.
    void lockedClicksPassUnlockedTheyMove()
    {
        Desktop under(QColor(200, 200, 200));
        under.show();
        QVERIFY(QTest::qWaitForWindowExposed(&under));
        QTemporaryDir settings;
        QPoint placed;
        {
            WindowRig rig(settings.path());
            DesktopLyrics* desktop = showOver(rig);
            QVERIFY(desktop);
            QVERIFY(desktop->isLocked());
            InputCount reached;
            desktop->installEventFilter(&reached);
            // The middle of the title, where the window shows.
            const QPoint text =
                desktop->geometry().topLeft() + desktop->shownRegion().boundingRect().center();
            QVERIFY(desktop->shownRegion().contains(text - desktop->geometry().topLeft()));
            pointer({QStringLiteral("mousemove"), number(text.x()), number(text.y()),
                     QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("click"),
                     QStringLiteral("4")});
            QCOMPARE(under.presses, 1);
            QCOMPARE(under.pressedAt, text);
            QCOMPARE(under.wheels, 1);
            QCOMPARE(reached.count, 0);

            MainWindow& mainWindow = *rig.mainWindow;
            mainWindow.makeContextMenu()->close();
            QVERIFY(mainWindow.lockDesktopLyricsAction->isChecked());
            mainWindow.lockDesktopLyricsAction->trigger();
            QVERIFY(!desktop->isLocked());
            QVERIFY(QTest::qWaitForWindowExposed(desktop));
            runLoop(100);
            // Made anew to take input: still off the taskbar.
            QVERIFY(windowStates(*desktop).contains("_NET_WM_STATE_SKIP_TASKBAR"));
            const QPoint start = desktop->pos();
            pointer({QStringLiteral("mousemove"), number(text.x()), number(text.y()),
                     QStringLiteral("mousedown"), QStringLiteral("1")});
            pointer({QStringLiteral("mousemove"), number(text.x() - 100), number(text.y() - 200)});
            pointer({QStringLiteral("mouseup"), QStringLiteral("1")});
            QCOMPARE(desktop->pos(), start + QPoint(-100, -200));
            QCOMPARE(under.presses, 1);

            // The lower right corner makes it narrower; its height follows the font.
            const QRect before = desktop->geometry();
            const QPoint corner = before.bottomRight() - QPoint(3, 3);
            pointer({QStringLiteral("mousemove"), number(corner.x()), number(corner.y()),
                     QStringLiteral("mousedown"), QStringLiteral("1")});
            pointer(
                {QStringLiteral("mousemove"), number(corner.x() - 150), number(corner.y() + 40)});
            pointer({QStringLiteral("mouseup"), QStringLiteral("1")});
            QCOMPARE(desktop->geometry(),
                     QRect(before.topLeft(), QSize(before.width() - 150, before.height())));
            QCOMPARE(desktop->settings().width, before.width() - 150);

            const int height = desktop->height();
            const QPoint over = desktop->geometry().center();
            pointer({QStringLiteral("mousemove"), number(over.x()), number(over.y()),
                     QStringLiteral("click"), QStringLiteral("4")});
            QCOMPARE(desktop->settings().fontSize, 29);
            QVERIFY(desktop->height() > height);
            QCOMPARE(under.wheels, 1);

            // The lock button shows while the pointer is over the window.
            const QPoint lock = desktop->geometry().topRight() + QPoint(-16, 15);
            pointer({QStringLiteral("mousemove"), number(lock.x()), number(lock.y()),
                     QStringLiteral("click"), QStringLiteral("1")});
            QVERIFY(desktop->isLocked());
            QVERIFY(mainWindow.lockDesktopLyricsAction->isChecked());
            placed = desktop->pos();
            QVERIFY(mainWindow.close());
        }
        {
            WindowRig again(settings.path());
            again.mainWindow->show();
            DesktopLyrics* desktop = again.mainWindow->desktopLyrics();
            QVERIFY(desktop);
            QVERIFY(desktop->isShown() && desktop->isLocked());
            QCOMPARE(desktop->pos(), placed);
            QCOMPARE(desktop->settings().fontSize, 29);
            QVERIFY(again.mainWindow->close());
        }
        IniFile file(settings.filePath(QStringLiteral("Orvel.ini")));
        file.writeInteger(QStringLiteral("DesktopLyrics"), QStringLiteral("X"), 5000);
        file.writeString(QStringLiteral("DesktopLyrics"), QStringLiteral("Screen"),
                         QStringLiteral("a monitor unplugged"));
        file.updateFile();
        WindowRig offScreen(settings.path());
        offScreen.mainWindow->show();
        DesktopLyrics* desktop = offScreen.mainWindow->desktopLyrics();
        QVERIFY(desktop);
        QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(desktop->geometry()));
    }
};

QTEST_MAIN(TestDesktopLyrics)
#include "tst_desktoplyrics.moc"
