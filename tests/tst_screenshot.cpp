// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the player in a real window on an X server (Xvfb, white root window),
// plays the fixture album through the sound server, and takes a screenshot of
// the whole screen; then checks from the screenshot that the window is cut to
// its skin and that a lyric line is drawn. The screenshot is kept beside the
// test as orvel-screenshot.png.
#include "WindowRig.h"
#include "app/SystemPlatform.h"
#include "base/PathText.h"
#include "playback/PulseAudioOutput.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

class TestScreenshot : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QStringLiteral("xcb"),
                 "run under an X server: make test starts Xvfb");
    }

    void windowOnScreen()
    {
        QTemporaryDir settings;
        const QString album = settings.filePath(QStringLiteral("album"));
        QDir().mkpath(album);
        for (const QString& name : QDir(testData("album")).entryList(QDir::Files))
            QFile::copy(testData("album/") + name, album + QLatin1Char('/') + name);
        QFile ini(settings.filePath(QStringLiteral("Orvel.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[Options]\r\nMyFont=\"Arial\", 10, [], [clWhite]\r\nVolume=20\r\nCurrDir=" +
                  album.toUtf8() + "\r\nIsRepeat=1\r\n");
        ini.close();

        useTheUsersLanguage();
        Platform platform = systemPlatform();
        platform.settingsFolder = settings.path();
        QStringList errors;
        platform.showError = [&errors](const QString& message) { errors << message; };
        MainWindow mainWindow(platform);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
        QCOMPARE(mainWindow.core().fileCount(), 3);
        mainWindow.play();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        // The event loop as the program runs it, idle passes included.
        for (int waited = 0;
             waited < 5000 && mainWindow.lyricLabel->text() != QStringLiteral("second line");
             waited += 50)
            runLoop(50);
        QCOMPARE(mainWindow.lyricLabel->text(), QStringLiteral("second line"));
        runLoop(200);
        QCOMPARE(mainWindow.counterLabel->text(), QStringLiteral("1/3"));

        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const QString shot =
            QCoreApplication::applicationDirPath() + QStringLiteral("/orvel-screenshot.png");
        QVERIFY(screen.save(shot));
        const QPoint at = mainWindow.geometry().topLeft();
        QVERIFY(screen.copy(QRect(at, mainWindow.size()).adjusted(-8, -8, 8, 8))
                    .save(QCoreApplication::applicationDirPath() +
                          QStringLiteral("/orvel-window.png")));
        auto pixel = [&](int x, int y) { return QColor(screen.pixel(at + QPoint(x, y))); };
        const QColor root(Qt::white);

        // Outside the case, and the display frame's corner holes: the root window shows.
        QCOMPARE(pixel(0, 0), root);
        QCOMPARE(pixel(419, 122), root);
        QCOMPARE(pixel(1, 60), root);
        QCOMPARE(pixel(56, 15), root);
        QCOMPARE(pixel(403, 81), root);
        // The display shows its blue glass.
        const QColor glass = pixel(240, 64);
        QVERIFY2(qAbs(glass.red() - 59) < 30 && qAbs(glass.green() - 115) < 30 &&
                     qAbs(glass.blue() - 212) < 30,
                 qPrintable(glass.name()));
        // The metal is drawn where the case is.
        const QColor metal = pixel(200, 112);
        QVERIFY2(metal.red() > 150 && qAbs(metal.red() - metal.blue()) < 20,
                 qPrintable(metal.name()));
        // The lyric line is drawn: white strokes on the glass.
        int bright = 0;
        for (int y = 55; y < 71; ++y)
            for (int x = 66; x < 200; ++x)
                bright += pixel(x, y).lightness() > 200 ? 1 : 0;
        QVERIFY2(bright > 20, qPrintable(QString::number(bright)));
        mainWindow.close();
    }
};

QTEST_MAIN(TestScreenshot)
#include "tst_screenshot.moc"
