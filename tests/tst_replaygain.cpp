// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestData.h"
#include "playback/ReplayGain.h"

#include <QTest>

#include <cmath>

namespace
{
// "-" for none, else the value to two places.
QString shown(const std::optional<double>& value)
{
    // Rounded, not cut: 0.988 shows as 0.99. A gain of zero shows as 0.00, so it cannot pass for a
    // missing one.
    return value ? QString::number(*value, 'f', 2) : QStringLiteral("-");
}

QString shown(const LoudnessTags& tags)
{
    // The order here is the order of the expected strings in tagsOfEachFormat_data.
    return QStringList{shown(tags.trackGain), shown(tags.trackPeak), shown(tags.albumGain),
                       shown(tags.albumPeak)}
        .join(u' ');
}
} // namespace

// Lets the struct be a column type of the factor table; the macro has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(LoudnessTags)

// ReplayGain without sound: what the tags say and the factor it gives.
class TestReplayGain : public QObject
{
    Q_OBJECT
private slots:
    // Gain texts as taggers write them; anything else, and gains or peaks
    // no track needs, read as none.
    void textsThatReadAndThatDoNot()
    {
        QCOMPARE(shown(gainFromText(QStringLiteral("-6.02 dB"))), QStringLiteral("-6.02"));
        QCOMPARE(shown(gainFromText(QStringLiteral("+12.00 dB"))), QStringLiteral("12.00"));
        QCOMPARE(shown(gainFromText(QStringLiteral(" -3.5db "))), QStringLiteral("-3.50"));
        QCOMPARE(shown(gainFromText(QStringLiteral("2"))), QStringLiteral("2.00"));
        // "-99 dB" is well formed but out of range, 1e400 overflows a double, and "6 dB 7" has
        // text after its unit.
        for (const char* bad : {"", "dB", "loud", "-6,02 dB", "1e400", "nan", "-99 dB", "6 dB 7"})
            QVERIFY2(!gainFromText(QString::fromLatin1(bad)), bad);
        QCOMPARE(shown(peakFromText(QStringLiteral("0.988"))), QStringLiteral("0.99"));
        QCOMPARE(shown(peakFromText(QStringLiteral("1.2"))), QStringLiteral("1.20"));
        // Zero and below cannot be peaks, as the factor's limit is 1 / peak.
        for (const char* bad : {"", "0", "-0.5", "inf", "1000", "half"})
            QVERIFY2(!peakFromText(QString::fromLatin1(bad)), bad);
        QCOMPARE(replayGainModeNamed(QStringLiteral(" Album ")), ReplayGainMode::Album);
        QCOMPARE(replayGainModeNamed(QStringLiteral("off")), ReplayGainMode::Off);
        QVERIFY(!replayGainModeNamed(QStringLiteral("loud")));
    }

    // Each format's tags, written by a tool of ours (TagLib); an MP3 without
    // them falls back on what LAME measured when it encoded.
    void tagsOfEachFormat_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("tags"); // track gain, peak, album gain, peak
        QTest::newRow("flac, Vorbis comments") << testData("gain.flac") << "-6.02 0.50 12.00 0.50";
        QTest::newRow("mp3, TXXX frames in lower case")
            << testData("gain.mp3") << "-6.02 0.50 12.00 0.50";
        // R128 gains aim at -23 LUFS and ReplayGain at -18, so a stored -11.04 dB reads as -6.04.
        QTest::newRow("opus, R128 moved 5 dB") << testData("gain.opus") << "-6.04 - - -";
        QTest::newRow("mp3, the LAME frame alone") << testData("cbr.mp3") << "-8.40 - - -";
        QTest::newRow("flac without tags") << testData("one_second.flac") << "- - - -";
        QTest::newRow("not audio") << testData("random.mp3") << "- - - -";
        QTest::newRow("missing") << testData("no_such.flac") << "- - - -";
    }
    void tagsOfEachFormat()
    {
        QFETCH(QString, file);
        QFETCH(QString, tags);
        // All four values are compared in one string, so a value read where none belongs fails as
        // well.
        QCOMPARE(shown(readLoudnessTags(file)), tags);
    }

    void theFactorForEachMode_data()
    {
        QTest::addColumn<LoudnessTags>("tags");
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("factor");
        const LoudnessTags full{-6.0206, 0.5, 12.0, 0.5};
        // The modes travel as int, so the enum needs no metatype; theFactorForEachMode casts them
        // back.
        const auto off = int(ReplayGainMode::Off);
        const auto track = int(ReplayGainMode::Track);
        const auto album = int(ReplayGainMode::Album);
        QTest::newRow("off") << full << off << 1.0;
        QTest::newRow("track: -6 dB halves") << full << track << 0.5;
        // +12 dB alone is a factor of 3.98, which would lift the peak of 0.5 to 1.99; the limit is
        // 1 / 0.5 = 2.
        QTest::newRow("album: +12 dB held at the peak") << full << album << 2.0;
        QTest::newRow("album without an album gain takes the track's")
            << LoudnessTags{-6.0206, 0.5, {}, {}} << album << 0.5;
        // The album's peak comes with its gain: 2.0 * 0.25 is 0.5, below full scale, so nothing is
        // held back.
        QTest::newRow("track without a track gain takes the album's")
            << LoudnessTags{{}, {}, 6.0206, 0.25} << track << 2.0;
        QTest::newRow("no peak: the gain as it is")
            << LoudnessTags{6.0206, {}, {}, {}} << track << 2.0;
        // -1 dB is a factor of 0.89 and would leave the peak at 1.78, so 1 / 2.0 decides.
        QTest::newRow("a peak over full scale lowers a cut too")
            << LoudnessTags{-1.0, 2.0, {}, {}} << track << 0.5;
        QTest::newRow("no tags") << LoudnessTags{} << album << 1.0;
    }
    void theFactorForEachMode()
    {
        QFETCH(LoudnessTags, tags);
        QFETCH(int, mode);
        QFETCH(double, factor);
        const double got = replayGainFactor(tags, ReplayGainMode(mode));
        // The factor comes from a power of ten, so -6.0206 dB is only nearly one half.
        QVERIFY2(std::abs(got - factor) < 0.001, qPrintable(QString::number(got)));
    }
};

// No window or display is needed, so a plain core application runs the slots.
QTEST_GUILESS_MAIN(TestReplayGain)
#include "tst_replaygain.moc"
