// SPDX-License-Identifier: GPL-3.0-or-later
#include "lyrics/ChineseScript.h"
#include "lyrics/LyricTimeline.h"

#include <QTest>

// Lyrics in the reader's own script: OpenCC's phrase tables, word times
// kept on their words, other languages untouched.
class TestChineseScript : public QObject
{
    Q_OBJECT
private slots:
    // Real phrases with what each configuration makes of them: Taiwan's own
    // words (打开 is 開啟 there), and the traps of a character table (后 in 王后, 里 in 千里,
    // 发 in 头发 is 髮, not 發).
    void phrases_data()
    {
        QTest::addColumn<ChineseScript>("script");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const auto row = [](const char* name, ChineseScript script, const char* text,
                            const char* shown) {
            QTest::newRow(name) << script << QString::fromUtf8(text) << QString::fromUtf8(shown);
        };
        row("taiwan: open the software", ChineseScript::Taiwan, "打开软件", "開啟軟體");
        row("taiwan: mouse", ChineseScript::Taiwan, "鼠标", "滑鼠");
        row("taiwan: queen", ChineseScript::Taiwan, "王后", "王后");
        row("taiwan: a thousand li", ChineseScript::Taiwan, "千里之外", "千里之外");
        row("taiwan: hair", ChineseScript::Taiwan, "她的头发", "她的頭髮");
        row("taiwan: mixed with English", ChineseScript::Taiwan, "我爱你 I love you",
            "我愛你 I love you");
        row("hong kong: software", ChineseScript::HongKong, "软件", "軟件");
        row("simplified", ChineseScript::Simplified, "東風破 後來 乾淨", "东风破 后来 干净");
        row("simplified: queen", ChineseScript::Simplified, "王后", "王后");
        // Other languages pass as they are, byte for byte.
        row("japanese", ChineseScript::Taiwan, "夜に駆ける 国", "夜に駆ける 国");
        row("japanese to simplified", ChineseScript::Simplified, "東京の夜", "東京の夜");
        row("korean", ChineseScript::Simplified, "사랑해요", "사랑해요");
        row("english", ChineseScript::Taiwan, "Hold me closer", "Hold me closer");
        row("as written", ChineseScript::AsWritten, "软件", "软件");
    }
    void phrases()
    {
        QFETCH(ChineseScript, script);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        ScriptConverter converter(script);
        QCOMPARE(converter.convert(text), shown);
        QVERIFY2(converter.reason().isEmpty(), qPrintable(converter.reason()));
    }

    // Whether the converter can be had is known at the choice, before any
    // line needs it: a configuration that cannot be opened says why.
    void availableOrWhyNot()
    {
        ScriptConverter usual(ChineseScript::Simplified);
        QVERIFY2(usual.isAvailable(), qPrintable(usual.reason()));
        ScriptConverter broken(ChineseScript::Simplified, "no-such-configuration.json");
        QVERIFY(!broken.isAvailable());
        QVERIFY(!broken.reason().isEmpty());
        QCOMPARE(broken.convert(QStringLiteral("软件")), QStringLiteral("软件"));
    }

    // Word times stay at the start of their words: each stretch between two
    // word times is converted on its own.
    void wordTimesStayWithTheirWords()
    {
        const std::vector<LyricRow> rows = parseLyrics(
            QString::fromUtf8("[00:01.00]<00:01.00>打开<00:01.50>软件<00:02.00>鼠标 ok\n"
                              "[00:03.00]plain 头发\n[00:04.00]打开\n[00:05.00]打开\n"));
        ScriptConverter converter(ChineseScript::Taiwan);
        const std::vector<LyricRow> shown = converter.convert(rows);
        QCOMPARE(shown.size(), rows.size());
        const LyricLine& line = *shown[0].line;
        QCOMPARE(line.words, QString::fromUtf8("開啟軟體滑鼠 ok"));
        QCOMPARE(line.starts.size(), size_t(3));
        QCOMPARE(line.words.mid(line.starts[1].at, 2), QString::fromUtf8("軟體"));
        QCOMPARE(line.words.mid(line.starts[2].at, 2), QString::fromUtf8("滑鼠"));
        QCOMPARE(line.starts[2].after, rows[0].line->starts[2].after);
        QCOMPARE(shown[1].time, qint64(3000));
        QCOMPARE(shown[1].words(), QString::fromUtf8("plain 頭髮"));
        // The file's own rows are untouched.
        QCOMPARE(rows[0].words(), QString::fromUtf8("打开软件鼠标 ok"));
    }

    void namesAsTheSettingsKeepThem()
    {
        for (ChineseScript script : {ChineseScript::AsWritten, ChineseScript::Taiwan,
                                     ChineseScript::HongKong, ChineseScript::Simplified})
            QCOMPARE(chineseScriptNamed(chineseScriptName(script)), std::optional(script));
        QCOMPARE(chineseScriptNamed(QStringLiteral(" Taiwan ")),
                 std::optional(ChineseScript::Taiwan));
        QCOMPARE(chineseScriptNamed(QStringLiteral("klingon")), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestChineseScript)
#include "tst_chinesescript.moc"
