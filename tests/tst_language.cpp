// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowRig.h"
#include "playlist/FolderChooser.h"
#include "window/LyricFontDialog.h"
#include "window/PublishDialog.h"

#include <QLabel>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

// Run twice by CTest, under zh_TW and under en_US: every screen speaks the
// locale's language, Qt's own dialogs included.
class TestLanguage : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs this with the slot of the same name without _data and runs that slot once for
    // each row.
    void localesChooseTheirLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("chinese");
        QTest::newRow("Taiwan") << "zh_TW" << true;
        QTest::newRow("Hong Kong") << "zh_HK" << true;
        // Here the script is named and the territory is neither of the two above; a check on
        // territory alone could miss it.
        QTest::newRow("Traditional script") << "zh_Hant_MO" << true;
        // Chinese as a language is not enough: zh_CN must give false, as English does.
        QTest::newRow("mainland") << "zh_CN" << false;
        QTest::newRow("English") << "en_US" << false;
        QTest::newRow("German") << "de_DE" << false;
        QTest::newRow("C") << "C" << false;
    }
    void localesChooseTheirLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(bool, chinese);
        // The locale is built from the row's name, not taken from the system, so the rows expect
        // the same answers in both CTest runs.
        QCOMPARE(wantsTraditionalChinese(QLocale(locale)), chinese);
    }

    void everyScreenSpeaksOneLanguage()
    {
        const bool chinese = wantsTraditionalChinese(QLocale::system());
        // Ties the choice to the run's environment: under LANG=zh_TW it must be Chinese, under
        // en_US not. A run under zh_HK would fail here, since only the zh_TW prefix is accepted.
        QVERIFY2(chinese == qgetenv("LANG").startsWith("zh_TW"), qgetenv("LANG").constData());
        const auto pick = [chinese](const char* zh, const char* en) {
            return chinese ? QString::fromUtf8(zh) : QString::fromUtf8(en);
        };
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        QCOMPARE(mainWindow.playAction->toolTip(), pick("播放", "Play"));
        QCOMPARE(mainWindow.playButton->toolTip(), pick("播放", "Play"));
        QCOMPARE(mainWindow.stayOnTopAction->toolTip(),
                 pick("讓視窗保持在最上方", "Keep the window on top"));
        QCOMPARE(mainWindow.seekBar->toolTip(), pick("播放進度", "Playing position"));
        mainWindow.scanFolder(rig.album);
        mainWindow.play();
        QCOMPARE(mainWindow.hint(),
                 pick("正在播放：01 Morning　( 00:03 )", "Playing: 01 Morning (00:03)"));
        rig.listen(500);
        mainWindow.togglePause();
        QCOMPARE(mainWindow.hint(),
                 pick("暫停：01 Morning　( 00:03 )", "Paused: 01 Morning (00:03)"));

        // Declared after rig, so destroyed before the main window that is its parent; a parent
        // that went first would delete a dialog living on the stack.
        FolderChooserDialog chooser(&mainWindow, QString(), QStringLiteral("*.mp3"));
        QCOMPARE(chooser.statusText(), pick("鎖定資料夾內有 *.mp3 的檔案才可以被開啟。",
                                            "Only a folder that holds *.mp3 files can be opened."));
        // The expected text loses its mnemonic mark, "&OK" becoming "OK"; the button's own text is
        // compared as it is.
        QCOMPARE(chooser.okButton()->text(), pick("確定", "&OK").remove(QLatin1Char('&')));

        LyricFontDialog fonts(mainWindow.lyricLabel->font(), 0xFFFFFF, &mainWindow);
        QCOMPARE(fonts.windowTitle(), pick("字型", "Font"));
        QStringList labels;
        for (const QLabel* label : fonts.findChildren<QLabel*>())
            labels << label->text();
        // QLabel::text() keeps the mnemonic mark, so the expected text has its & too. On failure
        // the labels found are printed, joined by |.
        QVERIFY2(labels.contains(pick("大小(&S)", "&Size")), qPrintable(labels.join(u'|')));
        QVERIFY2(labels.contains(pick("色彩：", "Colour:")), qPrintable(labels.join(u'|')));

        // Counts take the language's plural forms.
        const auto lengthShown = [&](int seconds) {
            PublishDialog dialog(
                LyricsToPublish{QStringLiteral("T"), QStringLiteral("A"), {}, seconds, {}, {}},
                QString(), &mainWindow);
            // The dialog is on the stack: deletion on close would free it a second time.
            dialog.setAttribute(Qt::WA_DeleteOnClose, false);
            QStringList texts;
            for (const QLabel* label : dialog.findChildren<QLabel*>())
                texts << label->text();
            return texts;
        };
        // A whole label must match, so "1 seconds" would fail; 90 must stay in seconds.
        QVERIFY(lengthShown(1).contains(pick("1 秒", "1 second")));
        QVERIFY(lengthShown(90).contains(pick("90 秒", "90 seconds")));
    }
};

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
