// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowRig.h"
#include "window/TrayIcon.h"

#include <QProcess>
#include <QTest>

namespace
{
// The tray host's next line starting with what (or an empty string).
QString answer(QProcess& host, const QString& what, int ms = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        while (host.canReadLine()) {
            const QString line = QString::fromUtf8(host.readLine()).trimmed();
            if (line.startsWith(what))
                return line.mid(what.size()).trimmed();
        }
        host.waitForReadyRead(100);
        QCoreApplication::processEvents(); // the item answers on this thread
    }
    return {};
}

QString ask(QProcess& host, const QByteArray& command, const QString& what)
{
    host.write(command + '\n');
    return answer(host, what);
}
} // namespace

// The tray icon as a desktop panel sees it: a StatusNotifierWatcher on a
// private session bus, as a real tray host registers one, reading the item
// Orvel registers: its menu, its tooltip (the title and the lyric line,
// changed with the line, not with the tick), a middle click that plays or
// pauses, and "Quit" that ends the player.
class TestTray : public QObject
{
    Q_OBJECT
private slots:
    void aTrayHostShowsOrvel()
    {
        QProcess host;
        host.start(QStringLiteral(ORVEL_TRAY_HOST), QStringList());
        QVERIFY(host.waitForStarted());
        QCOMPARE(answer(host, QStringLiteral("ready")), QString());
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        QVERIFY2(mainWindow.trayIcon(), "the tray host is there: the icon shows");
        QVERIFY(!answer(host, QStringLiteral("registered")).isEmpty());
        QCOMPARE(ask(host, "menu", QStringLiteral("menu")),
                 QStringLiteral("播放或暫停|下一個|上一個|桌面歌詞|歌詞面板|曲目|結束"));

        mainWindow.scanFolder(rig.album);
        mainWindow.play();
        rig.listen(600);
        QTRY_COMPARE(mainWindow.trayIcon()->toolTip(), QStringLiteral("01 Morning\n晨光 morning"));
        QCOMPARE(ask(host, "tooltip", QStringLiteral("tooltip")),
                 QStringLiteral("01 Morning\\n晨光 morning|"));
        const int tips = ask(host, "tips", QStringLiteral("tips")).toInt();
        for (int tick = 0; tick < 5; ++tick)
            rig.listen(90); // ticks within the line
        runLoop(50);
        QCOMPARE(ask(host, "tips", QStringLiteral("tips")).toInt(), tips);

        ask(host, "middle", QStringLiteral("done"));
        QTRY_COMPARE(mainWindow.core().state(), PlayState::Paused);
        ask(host, "middle", QStringLiteral("done"));
        QTRY_COMPARE(mainWindow.core().state(), PlayState::Playing);

        ask(host, "click 歌詞面板", QStringLiteral("done"));
        QTRY_VERIFY(mainWindow.lyricsPanel() && mainWindow.lyricsPanel()->isVisible());
        ask(host, "click 結束", QStringLiteral("done"));
        QTRY_VERIFY(mainWindow.hasClosed());
        host.closeWriteChannel();
        QVERIFY(host.waitForFinished(5000));
    }

    // With no tray there is no icon, and nothing else changes.
    void noTrayNoIcon()
    {
        WindowRig rig;
        QVERIFY(!rig.mainWindow->trayIcon());
    }
};

QTEST_MAIN(TestTray)
#include "tst_tray.moc"
