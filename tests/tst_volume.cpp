// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeMixer.h"
#include "volume/VolumeControl.h"

#include <QTest>

namespace
{
// Gives each test a controller on its own fake mixer and keeps a handle on that mixer's state, so
// a test can play the outside world and see what the controller wrote. The start levels of 13107
// on both channels are volume 20, since 65535 * 20 / 100 = 13107.
struct Rig {
    std::shared_ptr<FakeMixerState> mixer = std::make_shared<FakeMixerState>();
    std::unique_ptr<VolumeControl> controller;
    explicit Rig(ChannelLevels start = {13107, 13107})
    {
        // The levels must be in place before the controller is built, or construction would meet
        // the state's defaults instead of the test's levels.
        mixer->levels = start;
        controller = std::make_unique<VolumeControl>(std::make_unique<FakeMixer>(mixer));
    }
};
} // namespace

class TestVolume : public QObject
{
    Q_OBJECT
private slots:
    void constructionUnmutesAndReadsTheSystem()
    {
        // The louder channel gives the volume: 32768 of 65535 is 50. The balance is how far the
        // quieter one falls below it, negative when that is the right: 16384 is half of 32768, so
        // -50.
        Rig rig({32768, 16384});
        QVERIFY(!rig.mixer->mute);
        QCOMPARE(rig.mixer->muteWrites, 1);
        QCOMPARE(rig.mixer->levelWrites, 0);
        QCOMPARE(rig.controller->volume(), 50);
        QCOMPARE(rig.controller->balance(), -50);
    }

    // One volume step is about 655 counts, so rounding a level to a whole count is far too small
    // an error to move the value read back to a neighbouring step.
    void everyVolumeReadsBackAsWritten()
    {
        Rig rig;
        for (int volume = 0; volume <= 100; ++volume) {
            rig.controller->setVolume(volume);
            QCOMPARE(rig.controller->volume(), volume);
        }
        rig.controller->setVolume(100);
        QCOMPARE(rig.mixer->levels.left, 65535u);
        rig.controller->setVolume(20);
        QCOMPARE(rig.mixer->levels.left, 13107u);
    }

    // Qt Test runs balance() once for each row. The louder side stays at 32768, which is 65535 / 2
    // rounded up, and the other is scaled by 100 less the balance: 32768 * 70 / 100 = 22937.6,
    // stored as 22938.
    void balance_data()
    {
        QTest::addColumn<int>("balance");
        QTest::addColumn<quint32>("left");
        QTest::addColumn<quint32>("right");
        QTest::newRow("centre") << 0 << 32768u << 32768u;
        QTest::newRow("right 30") << 30 << 22938u << 32768u;
        QTest::newRow("left 30") << -30 << 32768u << 22938u;
        QTest::newRow("right only") << 100 << 0u << 32768u;
        QTest::newRow("left only") << -100 << 32768u << 0u;
    }
    void balance()
    {
        QFETCH(int, balance);
        QFETCH(quint32, left);
        QFETCH(quint32, right);
        Rig rig;
        rig.controller->setVolume(50);
        rig.controller->setBalance(balance);
        QCOMPARE(rig.mixer->levels.left, left);
        QCOMPARE(rig.mixer->levels.right, right);
        QCOMPARE(rig.controller->volume(), 50);
        QCOMPARE(rig.controller->balance(), balance);
    }

    void everyBalanceReadsBackWithinOne()
    {
        Rig rig;
        // At volume 1 the louder channel has about 655 counts, so a balance step is six or seven
        // of them; low volumes are where rounding weighs most.
        for (int volume : {1, 7, 50, 100}) {
            rig.controller->setVolume(volume);
            for (int balance = -100; balance <= 100; ++balance) {
                rig.controller->setBalance(balance);
                const int read = rig.controller->balance();
                QVERIFY2(qAbs(read - balance) <= 1,
                         qPrintable(QStringLiteral("volume %1, balance %2 read %3")
                                        .arg(volume)
                                        .arg(balance)
                                        .arg(read)));
                QCOMPARE(rig.controller->volume(), volume);
            }
        }
    }

    void outOfRangeValuesAreIgnored()
    {
        Rig rig;
        rig.controller->setVolume(40);
        const int writes = rig.mixer->levelWrites;
        for (int value : {101, -1, 1000})
            rig.controller->setVolume(value);
        for (int value : {101, -101})
            rig.controller->setBalance(value);
        QCOMPARE(rig.mixer->levelWrites, writes);
        QCOMPARE(rig.controller->volume(), 40);
        QCOMPARE(rig.controller->balance(), 0);
    }

    void readsAskTheMixerEveryTime()
    {
        Rig rig;
        rig.controller->setVolume(22);
        rig.mixer->levels = {45875, 45875}; // changed outside the program: 70
        QCOMPARE(rig.controller->volume(), 70);
        // Volume 70 gives 45875 again; the 22 written earlier would have given 14418.
        rig.controller->setBalance(0); // uses the volume read back
        QCOMPARE(rig.mixer->levels.left, 45875u);
        // 300 * 100 / 65535 is 0.46, which rounds to 0. At silence the balance reads 0 too,
        // although the two channels differ.
        rig.mixer->levels = {300, 100}; // below half a step: silence
        QCOMPARE(rig.controller->volume(), 0);
        QCOMPARE(rig.controller->balance(), 0);
    }

    void muteIsTheValueLastWritten()
    {
        Rig rig;
        rig.controller->setMute(true);
        QVERIFY(rig.controller->mute());
        rig.mixer->mute = false; // unmuted outside the program
        QVERIFY(rig.controller->mute());
        const int writes = rig.mixer->muteWrites;
        rig.controller->setMute(true); // the same value still reaches the mixer
        QCOMPARE(rig.mixer->muteWrites, writes + 1);
        QVERIFY(rig.mixer->mute);
    }

    void anUnreachableMixerChangesNothingAndReportsNothing()
    {
        Rig rig;
        rig.controller->setVolume(35);
        rig.mixer->reachable = false;
        rig.controller->setVolume(60);
        QCOMPARE(rig.controller->volume(), 60); // the field keeps what was written
        rig.controller->setMute(true);
        QVERIFY(rig.controller->mute());
        rig.mixer->reachable = true;
        QCOMPARE(rig.controller->volume(), 35); // the mixer never got 60

        // With this mixer the volume reads 0 until something is written, and then the last value
        // written.
        VolumeControl none(std::make_unique<NullMixer>());
        QCOMPARE(none.volume(), 0);
        none.setVolume(44);
        QCOMPARE(none.volume(), 44);
    }
};

QTEST_GUILESS_MAIN(TestVolume)
#include "tst_volume.moc"
