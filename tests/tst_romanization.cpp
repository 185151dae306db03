// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestData.h"

#include "lyrics/HangulRomanization.h"
#include "lyrics/KanaRomanization.h"
#include "lyrics/LineRomanizer.h"
#include "lyrics/PinyinTable.h"

#include <QTest>

namespace
{
struct Sample {
    QString line;
    QString romanized;
};

std::vector<Sample> samples(const char* name)
{
    std::vector<Sample> read;
    QFile file(testData(name));
    if (!file.open(QIODevice::ReadOnly))
        return read;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() == 2)
            read.push_back({QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1])});
    }
    return read;
}

bool isVowel(QChar c)
{
    const QChar base = c.decompositionTag() == QChar::Canonical ? c.decomposition().front() : c;
    return QStringView(u"aeiouü").contains(base.toLower());
}

// A romanization cut into syllables: each word into onset, vowels and the
// consonants no vowel follows (saranghaeyo: sa rang hae yo). Blanks and
// punctuation do not count, so a reading is judged by its sounds, not by
// where it puts its blanks.
QStringList syllablesOf(const QString& text)
{
    QStringList syllables;
    for (const QString& word : text.toLower().split(u' ', Qt::SkipEmptyParts)) {
        QString letters;
        for (QChar c : word) {
            if (c.isLetter())
                letters += c;
        }
        qsizetype at = 0;
        while (at < letters.size()) {
            qsizetype end = at;
            while (end < letters.size() && !isVowel(letters[end]))
                ++end;
            while (end < letters.size() && isVowel(letters[end]))
                ++end;
            // The consonants before the next vowel: the last starts the next
            // syllable (two for sh, ch, ts), the rest end this one.
            qsizetype next = end;
            while (next < letters.size() && !isVowel(letters[next]))
                ++next;
            if (next == letters.size()) {
                end = next;
            } else if (next - end >= 2) {
                const QStringView pair = QStringView(letters).mid(next - 2, 2);
                const bool digraph = pair == u"sh" || pair == u"ch" || pair == u"ts";
                end = next - (digraph ? 2 : 1);
            }
            syllables << letters.mid(at, end - at);
            at = end;
        }
    }
    return syllables;
}

// How many syllables of the expected reading the made one has, in order.
int matched(const QStringList& expected, const QStringList& made)
{
    std::vector<std::vector<int>> common(size_t(expected.size()) + 1,
                                         std::vector<int>(size_t(made.size()) + 1, 0));
    for (qsizetype i = 1; i <= expected.size(); ++i) {
        for (qsizetype j = 1; j <= made.size(); ++j) {
            common[size_t(i)][size_t(j)] =
                expected[i - 1] == made[j - 1]
                    ? common[size_t(i - 1)][size_t(j - 1)] + 1
                    : qMax(common[size_t(i - 1)][size_t(j)], common[size_t(i)][size_t(j - 1)]);
        }
    }
    return common.back().back();
}
} // namespace

// Lyric lines romanized as dictionaries write them: the share of syllables
// right over a table of real lines (polyphones, particles, names, mixed
// English), and word times kept on their words.
class TestRomanization : public QObject
{
    Q_OBJECT
private slots:
    void accuracy_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<double>("least"); // the share of syllables right
        // Measured: 162 of 167 (the phrase table reads 得 after a verb as dé,
        // 长长 as zhǎng), 109 of 111 (君 after English read as kun), 73 of 73.
        QTest::newRow("mandarin") << "romanization/mandarin.tsv" << 0.96;
        QTest::newRow("japanese") << "romanization/japanese.tsv" << 0.97;
        QTest::newRow("korean") << "romanization/korean.tsv" << 1.0;
    }
    void accuracy()
    {
        QFETCH(QString, table);
        QFETCH(double, least);
        LineRomanizer romanizer;
        int expectedCount = 0;
        int right = 0;
        const std::vector<Sample> lines = samples(qPrintable(table));
        QVERIFY(!lines.empty());
        for (const Sample& sample : lines) {
            LyricLine line;
            line.words = sample.line;
            const std::shared_ptr<LyricLine> made = romanizer.romanize(line);
            QVERIFY2(made, qPrintable(sample.line));
            const QStringList expected = syllablesOf(sample.romanized);
            const int found = matched(expected, syllablesOf(made->words));
            if (found != expected.size())
                qInfo("%s: %s, not %s", qPrintable(sample.line), qPrintable(made->words),
                      qPrintable(sample.romanized));
            expectedCount += int(expected.size());
            right += found;
        }
        QVERIFY2(romanizer.takeFailures().isEmpty(), "a dictionary is missing");
        const double share = double(right) / expectedCount;
        qInfo("%s: %d of %d syllables right (%.1f %%)", qPrintable(table), right, expectedCount,
              share * 100);
        QVERIFY(share >= least);
    }

    void kana_data()
    {
        QTest::addColumn<QString>("kana");
        QTest::addColumn<QString>("romaji");
        const auto row = [](const char* kana, const char* romaji) {
            QTest::newRow(romaji) << QString::fromUtf8(kana) << QString::fromUtf8(romaji);
        };
        row("きょう", "kyou");
        row("トーキョー", "tōkyō");
        row("がっこう", "gakkou");
        row("まっちゃ", "matcha");
        row("しんや", "shin'ya");
        row("しゃしん", "shashin");
        row("じゃない", "janai");
        row("ちぢむ", "chijimu");
        row("ふつう", "futsuu");
        row("ティー", "tī");
        row("ファン", "fan");
        row("ウィンター", "wintā");
        row("ジェット", "jetto");
        row("ヴァイオリン", "vaiorin");
        row("を", "o");
        row("kana と Latin", "kana to Latin");
    }
    void kana()
    {
        QFETCH(QString, kana);
        QFETCH(QString, romaji);
        QCOMPARE(hepburnOf(kana), romaji);
    }

    void toneMarks_data()
    {
        QTest::addColumn<QString>("numbered");
        QTest::addColumn<QString>("marked");
        const auto row = [](const char* numbered, const char* marked) {
            QTest::newRow(numbered) << QString::fromLatin1(numbered) << QString::fromUtf8(marked);
        };
        row("zhong4", "zhòng");
        row("lv4", "lǜ");
        row("nv3", "nǚ");
        row("lve4", "lüè");
        row("gou3", "gǒu");
        row("hui4", "huì");
        row("liu2", "liú");
        row("xiong1", "xiōng");
        row("de5", "de");
        row("er2", "ér");
        row("m2", "m");
    }
    void toneMarks()
    {
        QFETCH(QString, numbered);
        QFETCH(QString, marked);
        QCOMPARE(toneMarked(numbered), marked);
    }

    // Which lines get a reading: only their CJK runs are read, a line in
    // the reader's own script is left as it is, kana tell Japanese.
    void whichLinesAreRead_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("reading"); // empty: none
        const auto row = [](const char* name, const char* language, const char* line,
                            const char* reading) {
            QTest::newRow(name) << QString::fromLatin1(language) << QString::fromUtf8(line)
                                << QString::fromUtf8(reading);
        };
        row("latin", "en", "Hold me closer", "");
        row("mixed", "en", "Baby 我爱你！", "Baby wǒ ài nǐ!");
        row("traditional for taiwan", "zh_TW", "我愛你", "");
        row("simplified for taiwan", "zh_TW", "我爱你", "wǒ ài nǐ");
        row("simplified for china", "zh_CN", "我爱你", "");
        row("traditional for china", "zh_CN", "我愛你", "wǒ ài nǐ");
        row("japanese for japan", "ja", "君の名は", "");
        row("japanese for taiwan", "zh_TW", "君の名は", "kimi no na wa");
        row("kanji only read as chinese", "en", "東京", "dōng jīng");
        row("korean", "en", "사랑해 love", "saranghae love");
        row("korean for korea", "ko", "사랑해", "");
        row("blanks", "en", "  我　爱  ", "wǒ ài");
    }
    void whichLinesAreRead()
    {
        QFETCH(QString, language);
        QFETCH(QString, line);
        QFETCH(QString, reading);
        LineRomanizer romanizer(ReaderScripts::of(QLocale(language)));
        LyricLine lyric;
        lyric.words = line;
        lyric.voice = LineVoice::Second;
        const std::shared_ptr<LyricLine> made = romanizer.romanize(lyric);
        QCOMPARE(made ? made->words : QString(), reading);
        if (made) {
            QCOMPARE(made->role, LineRole::Romanization);
            QCOMPARE(made->voice, LineVoice::Second);
        }
    }

    // Each syllable lights as its character is sung: a word time moves to
    // the reading of the character it starts at.
    void wordTimesStayOnTheirWords_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QList<int>>("at");        // word times' characters
        QTest::addColumn<QStringList>("readings"); // what starts at each in the reading
        QTest::newRow("mandarin") << QStringLiteral("我爱你 I love you")
                                  << QList<int>{0, 1, 2, 4, 6}
                                  << QString::fromUtf8("wǒ|ài|nǐ|I|love").split(u'|');
        QTest::newRow("korean") << QStringLiteral("사랑 해요") << QList<int>{0, 1, 3, 4}
                                << QStringLiteral("sarang|rang|haeyo|yo").split(u'|');
        QTest::newRow("japanese") << QStringLiteral("君の知らない") << QList<int>{0, 1, 2}
                                  << QStringLiteral("kimi|no|shiranai").split(u'|');
    }
    void wordTimesStayOnTheirWords()
    {
        QFETCH(QString, line);
        QFETCH(QList<int>, at);
        QFETCH(QStringList, readings);
        LyricLine lyric;
        lyric.words = line;
        for (int k = 0; k < at.size(); ++k)
            lyric.starts.push_back({100 * k, at[k]});
        LineRomanizer romanizer;
        const std::shared_ptr<LyricLine> made = romanizer.romanize(lyric);
        QVERIFY(made);
        QCOMPARE(made->starts.size(), size_t(at.size()));
        for (int k = 0; k < at.size(); ++k) {
            QCOMPARE(made->starts[size_t(k)].after, qint64(100 * k));
            QVERIFY2(made->words.mid(made->starts[size_t(k)].at).startsWith(readings[k]),
                     qPrintable(made->words.mid(made->starts[size_t(k)].at)));
        }
    }

    // Without its dictionary pinyin says why, once, and the characters stay.
    void aMissingDictionaryIsSaid()
    {
        qputenv("ORVEL_PINYIN_TABLE", "/nonexistent/terra_pinyin.dict.yaml");
        LineRomanizer romanizer;
        LyricLine lyric;
        lyric.words = QStringLiteral("我爱你 ok");
        const std::shared_ptr<LyricLine> made = romanizer.romanize(lyric);
        qunsetenv("ORVEL_PINYIN_TABLE");
        QVERIFY(made);
        QCOMPARE(made->words, QStringLiteral("我 爱 你 ok"));
        const QStringList failures = romanizer.takeFailures();
        QCOMPARE(failures.size(), 1);
        QVERIFY(failures[0].contains(QStringLiteral("rime-data-terra-pinyin")));
        QVERIFY(romanizer.takeFailures().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRomanization)
#include "tst_romanization.moc"
