#include "WindowRig.h"
#include "window/StatusPictures.h"

#include <QTest>

class TestVolumeCommands : public QObject
{
    Q_OBJECT
private slots:
    void upAndDownMoveOneStep()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        form.ToolButton5Click();
        QCOMPARE(form.TrackBar1->value(), 21);
        QCOMPARE(form.lblVolumn->text(), QStringLiteral("21"));
        QCOMPARE(form.ssVolumeController1->Volume(), 21);
        form.ToolButton9Click();
        form.ToolButton9Click();
        QCOMPARE(form.lblVolumn->text(), QStringLiteral("19"));
        QCOMPARE(rig.mixer->levels.left, 12452u);

        form.TrackBar1->setValue(99);
        int writes = rig.mixer->levelWrites;
        form.ToolButton5Click(); // at the top nothing changes
        QCOMPARE(form.TrackBar1->value(), 99);
        QCOMPARE(rig.mixer->levelWrites, writes);
        form.TrackBar1->setValue(0);
        QCOMPARE(form.lblVolumn->text(), QStringLiteral("00"));
        writes = rig.mixer->levelWrites;
        form.ToolButton9Click();
        QCOMPARE(rig.mixer->levelWrites, writes);
    }

    void muteTogglesAndTheButtonsOnlyUnmute()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        form.TrackBar1->setValue(7);
        form.actMuteExecute();
        QVERIFY(rig.mixer->mute);
        QCOMPARE(form.lblVolumn->text(), QStringLiteral("00"));
        QVERIFY(Shows(form.Image3, form.ImageList3[kPictureMuted]));
        QCOMPARE(form.ssVolumeController1->Volume(), 7); // the level stays on the mixer
        form.actMuteExecute();
        QVERIFY(!rig.mixer->mute);
        QCOMPARE(form.lblVolumn->text(), QStringLiteral("07"));
        QVERIFY(Shows(form.Image3, form.ImageList3[kPictureSoundOn]));

        form.actMuteExecute();
        form.ToolButton5Click();
        QVERIFY(!rig.mixer->mute);
        QCOMPARE(form.TrackBar1->value(), 7);
        QCOMPARE(form.lblVolumn->text(), QStringLiteral("07"));
        form.actMuteExecute();
        form.ToolButton9Click();
        QVERIFY(!rig.mixer->mute);
        QCOMPARE(form.TrackBar1->value(), 7);
    }

    void f8MutesFromAnywhereInTheWindow()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        form.show();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.zelTrackBar1->setFocus();
        QTest::keyClick(form.zelTrackBar1, Qt::Key_F8);
        QVERIFY(rig.mixer->mute);
        QTest::keyClick(form.zelTrackBar1, Qt::Key_F8);
        QVERIFY(!rig.mixer->mute);
    }

    // Another program (a volume applet, a media key) changes the system's
    // volume and mute: the window follows, and the keys step from there.
    void theWindowFollowsTheSystem()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        const int writes = rig.mixer->levelWrites;
        rig.mixer->ChangeOutside({45875, 45875}, false); // 70
        QCOMPARE(form.lblVolumn->text(), QStringLiteral("70"));
        QCOMPARE(form.TrackBar1->value(), 70);
        QCOMPARE(rig.mixer->levelWrites, writes); // showing it writes nothing back
        form.ToolButton9Click();
        QCOMPARE(form.ssVolumeController1->Volume(), 69);

        rig.mixer->levels = {6554, 6554}; // 10, and no word of it
        form.ToolButton5Click();          // one step louder than the system, not than the label
        QCOMPARE(form.ssVolumeController1->Volume(), 11);
        QCOMPARE(form.lblVolumn->text(), QStringLiteral("11"));

        rig.mixer->ChangeOutside(rig.mixer->levels, true);
        QCOMPARE(form.lblVolumn->text(), QStringLiteral("00"));
        QVERIFY(Shows(form.Image3, form.ImageList3[kPictureMuted]));
        form.actMuteExecute(); // unmutes what the system has muted
        QVERIFY(!rig.mixer->mute);
        QCOMPARE(form.lblVolumn->text(), QStringLiteral("11"));

        rig.mixer->ChangeOutside({29491, 29491}, false); // 45
        QVERIFY(form.close());
        QFile file(rig.SettingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("Volume=45\r\n"));
    }
};

QTEST_MAIN(TestVolumeCommands)
#include "tst_volumecommands.moc"
