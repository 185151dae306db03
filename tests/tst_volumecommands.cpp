#include "WindowRig.h"
#include "app/StatusPictures.h"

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

    void aChangeMadeOutsideReachesTheFileAtClose()
    {
        WindowRig rig;
        TForm1& form = *rig.form;
        rig.mixer->levels = {45875, 45875}; // 70, set by another program
        QCOMPARE(form.TrackBar1->value(), 20);
        QCOMPARE(form.lblVolumn->text(), QStringLiteral("20"));
        QVERIFY(form.close());
        QFile file(rig.SettingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("Volume=70\r\n"));
    }
};

QTEST_MAIN(TestVolumeCommands)
#include "tst_volumecommands.moc"
