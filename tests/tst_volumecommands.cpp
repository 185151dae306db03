// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowRig.h"
#include "window/StatusPictures.h"

#include <QApplication>
#include <QTest>

class TestVolumeCommands : public QObject
{
    Q_OBJECT
private slots:
    void upAndDownMoveOneStep()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        // The rig starts at volume 20, so one step up is 21. Two steps down give 19, stored as
        // 65535 * 19 / 100 = 12451.65, rounded to 12452.
        mainWindow.volumeUp();
        QCOMPARE(mainWindow.volumeSlider->value(), 21);
        QCOMPARE(mainWindow.volumeLabel->text(), QStringLiteral("21"));
        QCOMPARE(mainWindow.volumeControl->volume(), 21);
        mainWindow.volumeDown();
        mainWindow.volumeDown();
        QCOMPARE(mainWindow.volumeLabel->text(), QStringLiteral("19"));
        QCOMPARE(rig.mixer->levels.left, 12452u);

        mainWindow.volumeSlider->setValue(99);
        // Moving the slider writes to the mixer by itself, so the count is taken after setValue; a
        // step against either end of the range, 99 or 0, must add no write.
        int writes = rig.mixer->levelWrites;
        mainWindow.volumeUp(); // at the top nothing changes
        QCOMPARE(mainWindow.volumeSlider->value(), 99);
        QCOMPARE(rig.mixer->levelWrites, writes);
        mainWindow.volumeSlider->setValue(0);
        QCOMPARE(mainWindow.volumeLabel->text(), QStringLiteral("00"));
        writes = rig.mixer->levelWrites;
        mainWindow.volumeDown();
        QCOMPARE(rig.mixer->levelWrites, writes);
    }

    void muteTogglesAndTheButtonsOnlyUnmute()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.volumeSlider->setValue(7);
        mainWindow.toggleMute();
        QVERIFY(rig.mixer->mute);
        QCOMPARE(mainWindow.volumeLabel->text(), QStringLiteral("00"));
        QVERIFY(shows(mainWindow.soundImage, mainWindow.statusPictures[kPictureMuted]));
        QCOMPARE(mainWindow.volumeControl->volume(), 7); // the level stays on the mixer
        mainWindow.toggleMute();
        QVERIFY(!rig.mixer->mute);
        QCOMPARE(mainWindow.volumeLabel->text(), QStringLiteral("07"));
        QVERIFY(shows(mainWindow.soundImage, mainWindow.statusPictures[kPictureSoundOn]));

        // While muted, a volume key spends its press on unmuting: the level stays at 7 instead of
        // going to 8 or 6, and the label returns from 00 to 07.
        mainWindow.toggleMute();
        mainWindow.volumeUp();
        QVERIFY(!rig.mixer->mute);
        QCOMPARE(mainWindow.volumeSlider->value(), 7);
        QCOMPARE(mainWindow.volumeLabel->text(), QStringLiteral("07"));
        mainWindow.toggleMute();
        mainWindow.volumeDown();
        QVERIFY(!rig.mixer->mute);
        QCOMPARE(mainWindow.volumeSlider->value(), 7);
    }

    void f8MutesFromAnywhereInTheWindow()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        mainWindow.show();
        QApplication::setActiveWindow(&mainWindow);
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
        // Where the focus lands as the window comes up.
        QWidget* landed = QApplication::focusWidget();
        QVERIFY(landed);
        // Each pair of presses mutes and unmutes again, so the check on the seek bar starts from
        // the same unmuted state.
        QTest::keyClick(landed, Qt::Key_F8);
        QVERIFY(rig.mixer->mute);
        QTest::keyClick(landed, Qt::Key_F8);
        QVERIFY(!rig.mixer->mute);
        // And on the seek bar, after Tab as a user gives it the focus.
        QTest::keyClick(landed, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), mainWindow.seekBar);
        QTest::keyClick(mainWindow.seekBar, Qt::Key_F8);
        QVERIFY(rig.mixer->mute);
        QTest::keyClick(mainWindow.seekBar, Qt::Key_F8);
        QVERIFY(!rig.mixer->mute);
    }

    // Another program (a volume applet, a media key) changes the system's
    // volume and mute: the window follows, and the keys step from there.
    void theWindowFollowsTheSystem()
    {
        WindowRig rig;
        MainWindow& mainWindow = *rig.mainWindow;
        const int writes = rig.mixer->levelWrites;
        // changeOutside sets the state and tells the window, unlike the plain assignment to levels
        // further down, which the window does not hear of.
        rig.mixer->changeOutside({45875, 45875}, false); // 70
        QCOMPARE(mainWindow.volumeLabel->text(), QStringLiteral("70"));
        QCOMPARE(mainWindow.volumeSlider->value(), 70);
        QCOMPARE(rig.mixer->levelWrites, writes); // showing it writes nothing back
        mainWindow.volumeDown();
        QCOMPARE(mainWindow.volumeControl->volume(), 69);

        // The label still says 69. A step up reads the mixer first and goes from 10 to 11;
        // stepping from the label would jump to 70.
        rig.mixer->levels = {6554, 6554}; // 10, and no word of it
        mainWindow.volumeUp();            // one step louder than the system, not than the label
        QCOMPARE(mainWindow.volumeControl->volume(), 11);
        QCOMPARE(mainWindow.volumeLabel->text(), QStringLiteral("11"));

        // The levels are passed back as they are, so only the mute changes; the label shows 00
        // while the level of 11 waits for the unmute.
        rig.mixer->changeOutside(rig.mixer->levels, true);
        QCOMPARE(mainWindow.volumeLabel->text(), QStringLiteral("00"));
        QVERIFY(shows(mainWindow.soundImage, mainWindow.statusPictures[kPictureMuted]));
        mainWindow.toggleMute(); // unmutes what the system has muted
        QVERIFY(!rig.mixer->mute);
        QCOMPARE(mainWindow.volumeLabel->text(), QStringLiteral("11"));

        // 29491 of 65535 is 45. Closing the window saves the settings, so the file must hold the
        // level set from outside, not the 11 last set here, on a line ended by CR LF.
        rig.mixer->changeOutside({29491, 29491}, false); // 45
        QVERIFY(mainWindow.close());
        QFile file(rig.settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("Volume=45\r\n"));
    }
};

QTEST_MAIN(TestVolumeCommands)
#include "tst_volumecommands.moc"
