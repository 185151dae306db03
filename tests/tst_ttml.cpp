// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestData.h"

#include "lyrics/LrcWriter.h"
#include "lyrics/LyricTimeline.h"
#include "lyrics/LyricsReader.h"
#include "lyrics/TagLyrics.h"
#include "lyrics/TtmlReader.h"

#include <QElapsedTimer>
#include <QTest>

namespace
{
QString fixture(const char* name)
{
    QFile file(testData(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

// Timed-text lyrics read as the lyrics model: lines and word times, the
// singers of a duet, background vocals, translations and romanizations,
// and documents that try to harm the reader.
class TestTtml : public QObject
{
    Q_OBJECT
private slots:
    void times_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("ms"); // -1: no time
        const auto row = [](const char* text, qint64 ms) {
            QTest::newRow(text) << QString::fromLatin1(text) << ms;
        };
        row("00:02:35.500", 155500);
        row("00:02:35.5", 155500);
        row("00:02:35", 155000);
        row("02:35.55", 155550);
        row("2:35", 155000);
        row("35.123", 35123);
        row("95", 95000);
        row("15.8s", 15800);
        row("15s", 15000);
        row("850ms", 850);
        row("1.5m", 90000);
        row(" 3.25 ", 3250);
        row("35.12345", 35123);
        row("01:75.000", -1);
        row("01:60:00", -1);
        row("00:00:00:10", -1);
        row("-1.0", -1);
        row("1.2.3", -1);
        row("abc", -1);
        row("", -1);
        row("99999999999999999:00", -1);
    }
    void times()
    {
        QFETCH(QString, text);
        QFETCH(qint64, ms);
        const std::optional<qint64> time = ttmlTime(text);
        QCOMPARE(time.value_or(-1), ms);
    }

    void formatIsToldByContent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ttml");
        QTest::newRow("lrc") << QStringLiteral("[00:01.00]hello") << false;
        QTest::newRow("declaration") << QStringLiteral("<?xml version=\"1.0\"?>\n<tt>") << true;
        QTest::newRow("comment first")
            << QStringLiteral("\xFEFF <!-- a -->\n<tt xmlns=\"x\">") << true;
        QTest::newRow("prefixed root") << QStringLiteral("<tt:tt xmlns:tt=\"x\">") << true;
        QTest::newRow("doctype") << QStringLiteral("<!DOCTYPE tt [<!ENTITY a \"b\">]><tt>") << true;
        QTest::newRow("other xml") << QStringLiteral("<html><tt>") << false;
        QTest::newRow("ttx") << QStringLiteral("<ttx>") << false;
        QTest::newRow("comment unclosed") << QStringLiteral("<!-- <tt>") << false;
    }
    void formatIsToldByContent()
    {
        QFETCH(QString, text);
        QFETCH(bool, ttml);
        QCOMPARE(lyricsFormatOf(text) == LyricsFormat::Ttml, ttml);
    }

    // A duet as Apple writes it: formatted, the head naming the singers and
    // holding each line's translation by its key, parts on their divs.
    void duet()
    {
        QString error;
        const LyricTimeline timeline(readLyrics(fixture("ttml/duet.ttml"), nullptr, &error));
        QCOMPARE(error, QString());
        const std::vector<LyricRow>& rows = timeline.rows();
        QCOMPARE(rows.size(), size_t(5));
        // The layout's line breaks between spans are no blanks between words.
        QCOMPARE(rows[0].words(), QStringLiteral("月亮代表"));
        QCOMPARE(rows[0].time, qint64(1000));
        QCOMPARE(rows[0].line->starts, (std::vector<WordStart>{{0, 0}, {400, 1}, {1000, 2}}));
        QCOMPARE(rows[0].line->voice, LineVoice::First);
        QCOMPARE(rows[0].line->part, QStringLiteral("Verse"));
        QCOMPARE(rows[1].words(), QStringLiteral("The moon stands for my heart"));
        QCOMPARE(rows[1].line->role, LineRole::Translation);
        QCOMPARE(rows[1].time, qint64(1000));
        QCOMPARE(rows[2].words(), QStringLiteral("你問我"));
        QCOMPARE(rows[2].line->voice, LineVoice::Second);
        QCOMPARE(rows[2].line->part, QString());
        QCOMPARE(rows[2].line->starts, (std::vector<WordStart>{{0, 0}, {500, 1}, {750, 2}}));
        QCOMPARE(rows[3].line->role, LineRole::Translation);
        QCOMPARE(rows[3].line->voice, LineVoice::Second);
        QCOMPARE(rows[4].words(), QStringLiteral("一起 唱"));
        QCOMPARE(rows[4].line->voice, LineVoice::Together);
        QCOMPARE(rows[4].line->part, QStringLiteral("Chorus"));
        QCOMPARE(rows[4].line->starts, (std::vector<WordStart>{{0, 3}}));
        // The window's line is the sung one, never its translation.
        QCOMPARE(timeline.wordsAt(1500), QStringLiteral("月亮代表"));
        QCOMPARE(timeline.wordsAt(5000), QStringLiteral("你問我"));
    }

    // The community's format: unformatted, translations and romanization
    // inline, background vocals lit as sung, a blank between spans kept.
    void backgroundAndReadings()
    {
        QString error;
        const std::vector<LyricRow> rows =
            readLyrics(fixture("ttml/background.ttml"), nullptr, &error);
        QCOMPARE(error, QString());
        QCOMPARE(rows.size(), size_t(4));
        const LyricLine& sung = *rows[0].line;
        QCOMPARE(sung.words, QStringLiteral("君の 知らない"));
        QCOMPARE(sung.starts, (std::vector<WordStart>{{0, 0}, {800, 1}, {1200, 3}}));
        QVERIFY(sung.background);
        QCOMPARE(sung.background->words, QStringLiteral("(ahah)"));
        QCOMPARE(sung.background->starts, (std::vector<WordStart>{{2900, 0}, {3500, 3}}));
        // The first translation given is the one shown.
        QCOMPARE(rows[1].words(), QStringLiteral("你所不知道的"));
        QCOMPARE(rows[1].line->role, LineRole::Translation);
        // A romanization keeps its own word times.
        QCOMPARE(rows[2].words(), QStringLiteral("kimi no shiranai"));
        QCOMPARE(rows[2].line->role, LineRole::Romanization);
        QCOMPARE(rows[2].line->starts, (std::vector<WordStart>{{0, 0}, {800, 5}, {1200, 8}}));
        QCOMPARE(rows[3].words(), QStringLiteral("物語"));
        QCOMPARE(rows[3].time, qint64(8000));
    }

    // Saved as LRC: the same lines and word times read back, translations
    // as bilingual files write them; what LRC has no place for left out.
    void savedAsEnhancedLrc()
    {
        const std::vector<LyricRow> rows = readLyrics(fixture("ttml/background.ttml"));
        const QString lrc = enhancedLrc(rows, 100);
        QCOMPARE(lrc.section(u'\n', 0, 0),
                 QStringLiteral("[00:02.00]<00:02.00>君<00:02.80>の <00:03.20>知らない"));
        QCOMPARE(lrc.section(u'\n', 1, 1), QStringLiteral("[00:02.00]你所不知道的"));
        QVERIFY(!lrc.contains(QStringLiteral("kimi")) && !lrc.contains(QStringLiteral("ahah")));
        const LyricTimeline back(readLyrics(lrc));
        QCOMPARE(back.rows().size(), size_t(3));
        QCOMPARE(back.rows()[0].words(), rows[0].words());
        QCOMPARE(back.rows()[0].line->starts, rows[0].line->starts);
        QCOMPARE(back.rows()[1].line->role, LineRole::Translation);
        QCOMPARE(back.rows()[2].time, rows[3].time - 100);
        // What other programs get (MPRIS) leaves the romanization out too.
        QVERIFY(!LyricTimeline(rows).timedText().contains(QStringLiteral("kimi")));
        const LyricTimeline duet(readLyrics(fixture("ttml/duet.ttml")));
        QCOMPARE(duet.timedText().count(u'\n'), 5); // the timeline's own LRC keeps translations
    }

    // A tag whose lyrics are a TTML document: its lines; a broken one is
    // never taken for plain lyrics.
    void timedTextInATag()
    {
        FileTags tags;
        tags.lyricsTexts << fixture("ttml/duet.ttml");
        const LyricsInTag inTag = lyricsInTag(tags);
        QCOMPARE(inTag.rows.size(), size_t(5));
        QCOMPARE(inTag.rows[0].words(), QStringLiteral("月亮代表"));
        FileTags broken;
        broken.lyricsTexts << QStringLiteral("<tt><body><p>no time</p></body></tt>");
        const LyricsInTag none = lyricsInTag(broken);
        QVERIFY(none.rows.empty());
        QVERIFY(none.plain.isEmpty());
    }

    void lineTimedWordsHaveNoTimes()
    {
        const std::vector<LyricRow> rows = readTtml(QStringLiteral(
            "<tt itunes:timing=\"Line\"><body><p begin=\"1.0\" end=\"2.0\">one <span begin=\"1.5\">"
            "two</span></p><p begin=\"3.0\"></p><p>no time</p></body></tt>"));
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].words(), QStringLiteral("one two"));
        QVERIFY(rows[0].line->starts.empty());
    }

    // What a hostile or broken document gets: a message, the lines before
    // the fault, and never a hang or a large allocation.
    void hostileDocuments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("fault");
        const QString line = QStringLiteral("<p begin=\"1\">a</p>");
        QTest::newRow("entity bomb")
            << QStringLiteral(
                   "<?xml version=\"1.0\"?><!DOCTYPE tt [<!ENTITY a \"aaaaaaaaaa\">"
                   "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c "
                   "\"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;"
                   "&c;&c;&c;\">]><tt><body><p begin=\"1\">&d;&d;&d;&d;</p></body></tt>")
            << 0 << true;
        QTest::newRow("external entity")
            << QStringLiteral("<!DOCTYPE tt [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                              "<tt><body><p begin=\"1\">&x;</p></body></tt>")
            << 0 << true;
        QTest::newRow("undeclared entity")
            << QStringLiteral("<tt><body>%1<p begin=\"2\">&x;</p></body></tt>").arg(line) << 1
            << true;
        QTest::newRow("deep nesting")
            << QStringLiteral("<tt><body>%1<p begin=\"2\">%2</p></body></tt>")
                   .arg(line, QStringLiteral("<span>").repeated(100000))
            << 1 << true;
        QTest::newRow("cut off") << QStringLiteral("<tt><body>%1<p begin=\"2\">b").arg(line) << 1
                                 << true;
        QTest::newRow("mismatched")
            << QStringLiteral("<tt><body>%1<p begin=\"2\">b</span></body></tt>").arg(line) << 1
            << true;
        QTest::newRow("not xml") << QStringLiteral("<tt <<<>>>") << 0 << true;
        QTest::newRow("bad times")
            << QStringLiteral("<tt><body><p begin=\"x\">a</p><p begin=\"-1\">"
                              "b</p><p begin=\"1\"><span begin=\"q\">c"
                              "</span></p></body></tt>")
            << 1 << false;
        QTest::newRow("empty") << QString() << 0 << false;
    }
    void hostileDocuments()
    {
        QFETCH(QString, text);
        QFETCH(int, rows);
        QFETCH(bool, fault);
        QString error;
        QElapsedTimer clock;
        clock.start();
        const std::vector<LyricRow> read = readTtml(text, &error);
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(int(read.size()), rows);
        QCOMPARE(!error.isEmpty(), fault);
        for (const LyricRow& row : read)
            QVERIFY(row.words().size() < 100); // no entity was expanded into them
    }
};

QTEST_GUILESS_MAIN(TestTtml)
#include "tst_ttml.moc"
