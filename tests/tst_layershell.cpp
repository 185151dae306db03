// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop lyrics on real Wayland compositors with layer-shell, as a user
// has them: the real program, playing, under a headless compositor of the
// test's own; what is on screen read back from the compositor's screenshots.
#include "TestCompositor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{
constexpr QRgb kCoverColour = 0x2050d0;
// Where the settings put desktop lyrics: on the first output, 100 by 80
// from its top left, 800 wide; two rows of a 28-point font are under 120 high.
const QRect kPlace(100, 80, 800, 120);

// Pixels of another colour than the background's: the lyrics' text and outline.
int inkIn(const QImage& shot, const QRect& area, QRgb background)
{
    int ink = 0;
    const QRect inside = area & shot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            if (qAbs(qRed(pixel) - qRed(background)) + qAbs(qGreen(pixel) - qGreen(background)) +
                    qAbs(qBlue(pixel) - qBlue(background)) >
                60)
                ++ink;
        }
    }
    return ink;
}

QRect boundsOfInk(const QImage& shot, QRgb background)
{
    QRect bounds;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (inkIn(shot, QRect(x, y, 1, 1), background))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

QPoint centreOfInk(const QImage& shot, const QRect& area, QRgb background)
{
    qint64 sumX = 0;
    qint64 sumY = 0;
    int count = 0;
    const QRect inside = area & shot.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (inkIn(shot, QRect(x, y, 1, 1), background)) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    return count ? QPoint(int(sumX / count), int(sumY / count)) : QPoint();
}
} // namespace

class TestLayerShell : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestCompositor> compositor_;
    QString first_;  // the output the settings put them on
    QString second_; // the other
    std::unique_ptr<QTemporaryDir> home_;
    QProcess orvel_;
    QProcess cover_;

    QString settingsFile() const { return home_->path() + QStringLiteral("/bin/Orvel.ini"); }

    void startOrvel()
    {
        orvel_.setProcessEnvironment([this] {
            QProcessEnvironment env = compositor_->clientEnvironment();
            env.insert(QStringLiteral("HOME"), home_->path() + QStringLiteral("/home"));
            return env;
        }());
        orvel_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        orvel_.start(home_->path() + QStringLiteral("/bin/orvel"),
                     {home_->path() + QStringLiteral("/album")});
        QVERIFY(orvel_.waitForStarted());
    }

    // Another program's window over the output: full screen, or maximized.
    void startCover(bool fullScreen = true)
    {
        cover_.setProcessEnvironment(compositor_->clientEnvironment());
        QStringList arguments{
            QString::number(kCoverColour, 16).rightJustified(6, QLatin1Char('0'))};
        if (!fullScreen)
            arguments << QStringLiteral("window");
        cover_.start(QStringLiteral(ORVEL_COVER_WINDOW), arguments);
        QVERIFY(cover_.waitForStarted());
        bool covers = false;
        for (int wait = 0; wait < 100 && !covers; ++wait) {
            if (!cover_.canReadLine())
                cover_.waitForReadyRead(100);
            while (cover_.canReadLine() && !covers)
                covers = cover_.readLine().startsWith("shown 1280 720");
        }
        QVERIFY(covers);
    }

    // A screenshot of the output in which the lyrics are inked at area.
    QImage inkedAt(const QString& output, const QRect& area, int least = 500)
    {
        QImage shot;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000) {
            shot = compositor_->screenshot(output);
            if (!shot.isNull() && inkIn(shot, area, shot.pixel(5, 5)) >= least)
                return shot;
            QTest::qWait(200);
        }
        const QString file = home_->path() + QStringLiteral("/failed.png");
        shot.save(file);
        qWarning() << "not inked at" << area << "on" << output << "; the screen is in" << file
                   << compositor_->log();
        return {};
    }

    QPoint keptOffset() const
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        return {settings.value(QStringLiteral("DesktopLyrics/X")).toInt(),
                settings.value(QStringLiteral("DesktopLyrics/Y")).toInt()};
    }

    static void compositors()
    {
        QTest::addColumn<int>("kind");
        for (const auto kind : {TestCompositor::Kind::Sway, TestCompositor::Kind::KWin})
            QTest::newRow(qPrintable(TestCompositor::nameOf(kind))) << int(kind);
    }

    void writeSettings(const QString& screen, bool locked)
    {
        QFile settings(settingsFile());
        QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write(QStringLiteral("[Options]\nIsRepeat=1\n[DesktopLyrics]\nShown=1\n"
                                      "Locked=%1\nScreen=%2\nX=100\nY=80\nWidth=800\n"
                                      "FontSize=28\n")
                           .arg(locked ? 1 : 0)
                           .arg(screen)
                           .toUtf8());
    }

private slots:
    void initTestCase()
    {
        TestCompositor::endsWithTheTest(orvel_);
        TestCompositor::endsWithTheTest(cover_);
    }

    void init()
    {
        const auto kind = TestCompositor::Kind(QTest::currentDataTag() == QByteArray("kwin"));
        if (const QString why = TestCompositor::missing(kind); !why.isEmpty())
            QSKIP(qPrintable(why));
        compositor_ = std::make_unique<TestCompositor>(kind);
        QVERIFY2(compositor_->start(), qPrintable(compositor_->log()));
        first_ = compositor_->outputs()[0];
        second_ = compositor_->outputs()[1];
        // The program in a folder of its own: its settings file beside it.
        home_ = std::make_unique<QTemporaryDir>();
        const QString bin = home_->path() + QStringLiteral("/bin");
        QVERIFY(QDir().mkpath(bin) && QDir().mkpath(home_->path() + QStringLiteral("/home")));
        QVERIFY(QFile::copy(QStringLiteral(ORVEL_PROGRAM), bin + QStringLiteral("/orvel")));
        const QString album = home_->path() + QStringLiteral("/album");
        QVERIFY(QDir().mkpath(album));
        const QDir source(QStringLiteral(ORVEL_TEST_DATA "/album"));
        for (const QString& name : source.entryList(QDir::Files))
            QVERIFY(QFile::copy(source.filePath(name), album + QLatin1Char('/') + name));
        writeSettings(first_, true);
    }

    void cleanup()
    {
        for (QProcess* process : {&orvel_, &cover_}) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(5000))
                    process->kill();
                process->waitForFinished();
            }
        }
        compositor_.reset();
        home_.reset();
    }

    // Over a full-screen window, where the settings put them; a click on
    // their text lands on the window under them.
    void aboveAFullScreenWindowClickedThrough_data() { compositors(); }
    void aboveAFullScreenWindowClickedThrough()
    {
        startOrvel();
        QVERIFY(!inkedAt(first_, kPlace).isNull());
        // Full screen once the program's window is there: sway leaves full
        // screen for a window mapped after it.
        startCover();
        if (QTest::currentTestFailed())
            return;
        const QImage shot = inkedAt(first_, kPlace);
        QVERIFY(!shot.isNull());
        // The rest is the full-screen window.
        QCOMPARE(shot.pixel(5, 5) & 0xffffff, kCoverColour);
        QCOMPARE(inkIn(shot, kPlace.translated(0, 300), kCoverColour), 0);
        QCOMPARE(inkIn(shot, QRect(0, 0, 1280, 70), kCoverColour), 0);

        const QPoint text = centreOfInk(shot, kPlace, kCoverColour);
        QVERIFY(compositor_->click(text));
        QTRY_VERIFY_WITH_TIMEOUT(cover_.canReadLine(), 5000);
        QCOMPARE(cover_.readLine().trimmed(),
                 QStringLiteral("pressed %1 %2").arg(text.x()).arg(text.y()).toLatin1());
    }

    // The chosen output unplugged: on the one left; plugged in again: back
    // on it, at the same place, and only there. sway's headless outputs
    // cannot be unplugged: there the chosen output is plugged in while they
    // show on another.
    void backOnTheChosenOutput_data() { compositors(); }
    void backOnTheChosenOutput()
    {
        // Near the bottom of the screen left, centred: where they go at first.
        const QRect fallback(240, 480, 800, 240);
        QString left; // the output they showed on meanwhile
        if (QTest::currentDataTag() == QByteArray("sway")) {
            writeSettings(QStringLiteral("HEADLESS-3"), true);
            startOrvel();
            QVERIFY(!inkedAt(first_, fallback).isNull());
            const QString plugged = compositor_->plugOutput();
            QCOMPARE(plugged, QStringLiteral("HEADLESS-3"));
            QVERIFY(!inkedAt(plugged, kPlace).isNull());
            left = first_;
        } else {
            startOrvel();
            QVERIFY(!inkedAt(first_, kPlace).isNull());
            QVERIFY(compositor_->setOutputOn(first_, false));
            QVERIFY(!inkedAt(second_, fallback).isNull());
            QVERIFY(compositor_->setOutputOn(first_, true));
            QVERIFY(!inkedAt(first_, kPlace).isNull());
            left = second_;
        }
        // And no longer there (the program's window may have gone to that
        // output: only where the lyrics were is looked at).
        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT((shot = compositor_->screenshot(left), !shot.isNull()) &&
                                     inkIn(shot, fallback, shot.pixel(5, 5)) == 0,
                                 10000);
        QCOMPARE(keptOffset(), QPoint(100, 80));
    }

    // Unlocked, dragged with the pointer: the place is kept at once, so the
    // compositor ending (which ends Qt's programs with it) loses nothing,
    // and after it starts again they come back there.
    void placeKeptAcrossACompositorRestart_data() { compositors(); }
    void placeKeptAcrossACompositorRestart()
    {
        {
            QSettings settings(settingsFile(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("DesktopLyrics/Locked"), 0);
        }
        startOrvel();
        const QImage shot = inkedAt(first_, kPlace);
        QVERIFY(!shot.isNull());
        // Held by its middle, clear of the lock button and the corner grip;
        // moved below the program's window, in the lower half (anchored to
        // the bottom edge there).
        const QPoint from(kPlace.x() + 300, kPlace.y() + 30);
        const QPoint by(200, 420);
        QVERIFY(compositor_->drag(from, from + by));
        QTRY_VERIFY2_WITH_TIMEOUT(
            (keptOffset() - (QPoint(100, 80) + by)).manhattanLength() <= 4,
            qPrintable(QStringLiteral("kept at %1,%2").arg(keptOffset().x()).arg(keptOffset().y())),
            5000);
        const QPoint kept = keptOffset();
        QVERIFY(!inkedAt(first_, kPlace.translated(kept - QPoint(100, 80))).isNull());

        compositor_->stop();
        QVERIFY(orvel_.waitForFinished(10000));
        QCOMPARE(keptOffset(), kept);

        QVERIFY2(compositor_->start(), qPrintable(compositor_->log()));
        startOrvel();
        const QImage again = inkedAt(first_, kPlace.translated(kept - QPoint(100, 80)));
        QVERIFY(!again.isNull());
        QCOMPARE(inkIn(again, kPlace, again.pixel(5, 5)), 0);
    }

    // F2 on KWin: the window stays above another program's window that
    // comes after it, where without F2 that one covers it.
    void staysOnTopOnKWin_data() { compositors(); }
    void staysOnTopOnKWin()
    {
        if (compositor_->outputs().first() != QStringLiteral("Virtual-0"))
            QSKIP("sway keeps no window on top for a program: F2 says so (tested under Weston)");
        {
            QSettings settings(settingsFile(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("DesktopLyrics/Shown"), 0);
        }
        startOrvel();
        // The program's window, where KWin put it.
        QRect window;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                const QImage shot = compositor_->screenshot(first_);
                window = shot.isNull() ? QRect() : boundsOfInk(shot, shot.pixel(5, 5));
                return window.width() > 300 && window.height() > 100;
            }(),
            15000);
        const auto shownOfIt = [&] {
            const QImage shot = compositor_->screenshot(first_);
            return shot.isNull() ? -1 : inkIn(shot, window, kCoverColour);
        };
        startCover(false);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(shownOfIt(), 0, 10000); // covered
        cover_.terminate();
        QVERIFY(cover_.waitForFinished(5000));

        // F2 where the keyboard is: on the program's window, the one left.
        QTest::qWait(500);
        QVERIFY(compositor_->pressKey(60));
        QTest::qWait(1000); // KWin runs the script
        startCover(false);
        if (QTest::currentTestFailed())
            return;
        QTest::qWait(1000);
        QVERIFY2(shownOfIt() > window.width() * window.height() / 2,
                 qPrintable(QString::number(shownOfIt())));
    }
};

QTEST_GUILESS_MAIN(TestLayerShell)
#include "tst_layershell.moc"
