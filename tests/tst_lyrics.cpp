// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestData.h"
#include "base/TextFile.h"
#include "lyrics/LyricKey.h"
#include "lyrics/LyricTimeline.h"
#include "lyrics/LyricsFiles.h"
#include "lyrics/LyricsParser.h"
#include "lyrics/LyricsSources.h"
#include "lyrics/OffsetLine.h"
#include "lyrics/TagLyrics.h"

#include <QTemporaryDir>
#include <QTest>

#include <iconv.h>

namespace
{
// Rows as "id|words|time" (time "-" when the row has none), one per line.
QString describe(const std::vector<LyricRow>& rows)
{
    // The first column is the time cut to tenths and the last the exact milliseconds, so one
    // string checks both: 12340 gives "00:12.3|Hello|12340". No rows give an empty string, which
    // is what the tests expect for text that cannot be timed.
    QStringList lines;
    for (const LyricRow& row : rows)
        lines << formatLyricKey(row.time) + QLatin1Char('|') + row.words() + QLatin1Char('|') +
                     QString::number(row.time);
    return lines.join(QLatin1Char('\n'));
}

// Turns text into the bytes of an old encoding, so that the tests can keep their samples readable.
// iconv must know the encoding, and the encoding must have every character of the text.
QByteArray encode(const QString& text, const char* encoding)
{
    const QByteArray utf8 = text.toUtf8();
    iconv_t converter = iconv_open(encoding, "UTF-8");
    // Four bytes for each byte of UTF-8 is more than the encodings used here need: a Chinese
    // character of three bytes takes two in Big5, and an ASCII letter of one byte takes two in
    // UTF-16.
    QByteArray out(utf8.size() * 4, '\0');
    // iconv's signature wants a pointer to non-const input, though it only reads it.
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char* to = out.data();
    size_t outLeft = size_t(out.size());
    iconv(converter, &in, &inLeft, &to, &outLeft);
    iconv_close(converter);
    // iconv lowers outLeft by what it wrote, so the difference is the length of the result. For
    // "ab" in UTF-16LE: 8 bytes of room, 4 left, 4 kept.
    out.resize(out.size() - qsizetype(outLeft));
    return out;
}

// Six lines in traditional characters, which Big5 can hold; the Simplified and Japanese samples of
// encodings_data are in characters of their own.
const QString kVerse =
    QStringLiteral("[00:00.30]晨光照進窗台\n[00:00.90]微風吹過山崗\n[00:01.50]我們一起唱歌\n"
                   "[00:02.10]時間慢慢走過\n[00:02.40]夜晚星星閃亮\n[00:02.70]心中充滿希望\n");
} // namespace

// Most tests come in pairs: Qt Test runs a slot once for each row its "_data" slot adds. QFETCH
// finds a column by its name, and its type must be the one given to addColumn. A new case is
// usually just a new row.
class TestLyrics : public QObject
{
    Q_OBJECT
private slots:
    // The [offset:] line written into a lyrics file: in place, or after the
    // header lines, in the file's encoding and line ends; nothing else moves.
    void offsetLine_data()
    {
        // Both byte columns are whole files compared byte for byte, so a changed line end or a
        // lost mark fails as surely as a wrong number.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<QByteArray>("after");
        // The new value is written without a plus sign, and the line keeps its CR LF.
        QTest::newRow("replaced in place")
            << QByteArray("[ar:A]\r\n[offset:+50]\r\n[00:01.00]x\r\n") << qint64(300)
            << QByteArray("[ar:A]\r\n[offset:300]\r\n[00:01.00]x\r\n");
        // The new line goes straight after the last header and before the blank line, so the
        // headers stay together.
        QTest::newRow("added after the headers")
            << QByteArray("[ti:T]\n[ar:A]\n\n[00:01.00]x\n") << qint64(-200)
            << QByteArray("[ti:T]\n[ar:A]\n[offset:-200]\n\n[00:01.00]x\n");
        // Without headers it becomes the first line.
        QTest::newRow("no headers") << QByteArray("[00:01.00]x\n") << qint64(300)
                                    << QByteArray("[offset:300]\n[00:01.00]x\n");
        // The mark must stay the first three bytes of the file, so the new line goes in behind it.
        // The last line still has no line end.
        QTest::newRow("a byte-order mark stays first")
            << QByteArray("\xEF\xBB\xBF[00:01.00]x") << qint64(300)
            << QByteArray("\xEF\xBB\xBF[offset:300]\n[00:01.00]x");
        // The header needs a line end before another line can follow; the new last line gets none,
        // as the file had none.
        QTest::newRow("a last header without a line end")
            << QByteArray("[ar:A]") << qint64(300) << QByteArray("[ar:A]\n[offset:300]");
        // A lone CR ends a line here. The tag is known in capitals and behind a blank: the blank
        // stays, and the name is written in small letters.
        QTest::newRow("old Mac line ends, offset below the lines")
            << QByteArray("[ar:A]\r[00:01.00]x\r [OFFSET:-100]\r") << qint64(300)
            << QByteArray("[ar:A]\r[00:01.00]x\r [offset:300]\r");
        // Only the last one may change: parseLyrics, called on the result below, must report 200
        // and not the 100 that still stands first.
        QTest::newRow("two offset lines: the last, in force, is rewritten")
            << QByteArray("[offset:100]\n[00:01.00]x\n[offset:500]\n") << qint64(200)
            << QByteArray("[offset:100]\n[00:01.00]x\n[offset:200]\n");
        // The tag before it on the same line stays as it is.
        QTest::newRow("an offset among a line's leading tags")
            << QByteArray("[ar:A][offset:500]\n[00:01.00]x") << qint64(200)
            << QByteArray("[ar:A][offset:200]\n[00:01.00]x");
        // "[" is a second byte in Big5 (0xA7 0x5B); only a line's start counts.
        QTest::newRow("Big5 bytes stay")
            << QByteArray("[ti:\xA7\x5B]\n[00:01.00]\xA7\x5B[offset:1]\n") << qint64(300)
            << QByteArray("[ti:\xA7\x5B]\n[offset:300]\n[00:01.00]\xA7\x5B[offset:1]\n");
        // Writes the byte-order mark and then two bytes for each UTF-16 unit, up to the literal's
        // closing zero. U+6668 becomes 66 68 in big-endian order and 68 66 in little-endian.
        const auto utf16 = [](const char16_t* text, bool big) {
            QByteArray bytes = big ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
            for (const char16_t* c = text; *c; ++c) {
                bytes.append(char(big ? *c >> 8 : *c & 0xFF));
                bytes.append(char(big ? *c & 0xFF : *c >> 8));
            }
            return bytes;
        };
        // The inserted line must itself be in UTF-16 with the same byte order, two bytes for each
        // character and for CR and LF too.
        QTest::newRow("UTF-16 little-endian")
            << utf16(u"[ar:晨]\r\n[00:01.00]x\r\n", false) << qint64(300)
            << utf16(u"[ar:晨]\r\n[offset:300]\r\n[00:01.00]x\r\n", false);
        QTest::newRow("UTF-16 big-endian")
            << utf16(u"[offset:5]\n[00:01.00]x\n", true) << qint64(-300)
            << utf16(u"[offset:-300]\n[00:01.00]x\n", true);
    }

    void offsetLine()
    {
        QFETCH(const QByteArray, before);
        QFETCH(const qint64, offset);
        QFETCH(const QByteArray, after);
        QCOMPARE(withOffsetLine(before, offset), after);
        // And the reader takes it.
        qint64 read = 0;
        // The offset is read back in two ways, from the decoded text and from the raw bytes, and
        // both must agree with what was written. No row uses an offset of 0, so a reader that
        // leaves "read" untouched is caught.
        parseLyrics(decodeTextFile(after), &read);
        QCOMPARE(read, offset);
        QCOMPARE(offsetInLyricsFile(after), offset);
    }

    void lyricKey_data()
    {
        // Keys are cut to tenths, not rounded: 83456 ms is 1 min, 23 s and 456 ms, so "01:23.4",
        // and 599999 stays at "09:59.9" instead of becoming ten minutes. Minutes have at least two
        // digits and run on past 59, with no hours.
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("key");
        QTest::newRow("0") << qint64(0) << QStringLiteral("00:00.0");
        QTest::newRow("45") << qint64(45) << QStringLiteral("00:00.0");
        QTest::newRow("100") << qint64(100) << QStringLiteral("00:00.1");
        QTest::newRow("1:23.456") << qint64(83456) << QStringLiteral("01:23.4");
        QTest::newRow("9:59.999") << qint64(599999) << QStringLiteral("09:59.9");
        QTest::newRow("59:59.999") << qint64(3599999) << QStringLiteral("59:59.9");
        QTest::newRow("100:00") << qint64(6000000) << QStringLiteral("100:00.0");
    }
    void lyricKey()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, key);
        QCOMPARE(formatLyricKey(ms), key);
    }

    void parse_data()
    {
        // The expected rows are in describe()'s form; an empty string means that the text gives no
        // row.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rows");
        QTest::newRow("plain") << "[00:12.34]Hello"
                               << "00:12.3|Hello|12340";
        // Each time tag makes a row of its own with the same words.
        QTest::newRow("two tags") << "[00:12.34][01:05.50]Chorus"
                                  << "00:12.3|Chorus|12340\n01:05.5|Chorus|65500";
        QTest::newRow("words are trimmed") << "[00:05.10]  Hi \t"
                                           << "00:05.1|Hi|5100";
        // A timed line without words is still a row: it ends the line before it, as "blank line
        // blanks" below shows for the timeline.
        QTest::newRow("empty words") << "[00:20.00]"
                                     << "00:20.0||20000";
        QTest::newRow("brackets in words") << "[00:12.34]Hello [world]"
                                           << "00:12.3|Hello [world]|12340";
        // Blanks before and between tags, as other readers accept them.
        QTest::newRow("blanks between tags") << "[00:00.00]  [00:10.00]Repeated"
                                             << "00:00.0|Repeated|0\n00:10.0|Repeated|10000";
        QTest::newRow("indented line") << "  [1:00] hello"
                                       << "01:00.0|hello|60000";
        // Only tags at the start of a line are times; one that comes after words is part of them.
        QTest::newRow("tag after words stays words") << "[00:01.00]a [00:02.00]b"
                                                     << "00:01.0|a [00:02.00]b|1000";
        // Word times never show as text.
        QTest::newRow("word times") << "[00:01.00]<00:01.00>Some <00:01.50>lyrics"
                                    << "00:01.0|Some lyrics|1000";
        // Neither "<b>", which holds no time, nor "<00:02", which is never closed, is a word time,
        // so both stay in the words.
        QTest::newRow("not a word time") << "[00:01.00]a <b> c<00:02"
                                         << "00:01.0|a <b> c<00:02|1000";
        // A byte-order mark can also stand inside a text, as when files are joined; left in place,
        // it would hide the tag behind it.
        QTest::newRow("mark on a later line")
            << QString::fromUtf8("[00:01.00]a\n\xEF\xBB\xBF[00:02.00]b")
            << "00:01.0|a|1000\n00:02.0|b|2000";
        // No row: nothing that can be shown.
        QTest::newRow("header") << "[ti:My Song]"
                                << "";
        QTest::newRow("bracket mid-line") << "Hello [world]"
                                          << "";
        QTest::newRow("no brackets") << "no brackets"
                                     << "";
        QTest::newRow("empty line") << "\n\n"
                                    << "";
        // Tags as they are written in the wild.
        QTest::newRow("one-digit minutes") << "[1:02.50]a"
                                           << "01:02.5|a|62500";
        QTest::newRow("no fraction") << "[01:02]a"
                                     << "01:02.0|a|62000";
        // The fraction is read by its number of digits: ".5" is 500 ms, ".50" is 500 ms and ".567"
        // is 567 ms.
        QTest::newRow("tenths") << "[01:02.5]a"
                                << "01:02.5|a|62500";
        QTest::newRow("milliseconds") << "[01:02.567]a"
                                      << "01:02.5|a|62567";
        QTest::newRow("colon before fraction") << "[01:02:50]a"
                                               << "01:02.5|a|62500";
        QTest::newRow("three-digit minutes") << "[100:00.00]a"
                                             << "100:00.0|a|6000000";
        // Seconds from 60 up are not carried over into minutes; the tag counts as no time, and the
        // line gives no row.
        QTest::newRow("seconds over 59") << "[00:60.00]a"
                                         << "";
        // One to three digits are read in the rows above; a fourth makes the tag no time at all.
        QTest::newRow("four-digit fraction") << "[00:01.2345]a"
                                             << "";
        QTest::newRow("letters") << "[ab:cd.ef]a"
                                 << "";
        // Blanks are allowed next to the brackets, but not around the colon or the point, as the
        // next row shows.
        QTest::newRow("blanks inside the brackets") << "[ 1:00 ]a\n[01:00 ]b\n[\t01:00.50]c"
                                                    << "01:00.0|a|60000\n01:00.0|b|60000\n"
                                                       "01:00.5|c|60500";
        QTest::newRow("blanks inside the time") << "[01 :00]a\n[01: 00]b\n[01:00 .5]c"
                                                << "";
        // A header tag is passed over, and the time after it still counts.
        QTest::newRow("header before a time") << "[ar:x][00:01.00]a"
                                              << "00:01.0|a|1000";
        // Cut-off tags end the line without a row of their own.
        QTest::newRow("cut-off alone") << "[01:2"
                                       << "";
        // The whole tag still makes a row, and the broken piece behind it is dropped instead of
        // being shown as words.
        QTest::newRow("cut-off after a tag") << "[01:02.00][01:0"
                                             << "01:02.0||62000";
        QTest::newRow("line endings")
            << "[00:01.00]a\r\n[00:02.00]b\r[00:03.00]c\n[00:04.00]d"
            << "00:01.0|a|1000\n00:02.0|b|2000\n00:03.0|c|3000\n00:04.0|d|4000";
        // The NULs are appended as characters, since a plain C string handed over as in the other
        // rows would end at the first one.
        QTest::newRow("NULs dropped, the lines after them kept")
            << QStringLiteral("[00:01.00]a\n")
                   .append(QChar(0))
                   .append(QStringLiteral("[00:02.00]b"))
                   .append(QChar(0))
                   .append(QStringLiteral("c"))
            << "00:01.0|a|1000\n00:02.0|bc|2000";
        // The offset holds for the whole text, the lines above it included. A positive one makes
        // lines earlier: 1000 - 500 = 500 and 3000 - 500 = 2500.
        QTest::newRow("offset earlier") << "[00:01.00]a\n[offset:+500]\n[00:03.00]b"
                                        << "00:00.5|a|500\n00:02.5|b|2500";
        // A negative offset makes lines later: 1000 + 250 = 1250.
        QTest::newRow("offset later") << "[offset:-250]\n[00:01.00]a"
                                      << "00:01.2|a|1250";
        // 1000 - 2000 would be below zero, so the time stops at 0 and the row is kept.
        QTest::newRow("offset before zero") << "[offset:2000]\n[00:01.00]a"
                                            << "00:00.0|a|0";
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, rows);
        QCOMPARE(describe(parseLyrics(text)), rows);
    }

    // Word times are kept from the line's time, at their place in the
    // trimmed words; each tag of a repeated line carries them from its own time.
    void wordTimes()
    {
        const auto rows = parseLyrics(
            QStringLiteral("[00:10.00][01:10.00]  <00:10.00>Some <00:10.50>lyrics <00:11.25>here"));
        QCOMPARE(int(rows.size()), 2);
        // Both rows point to the same line object, which works because its word times count from
        // the line's start and so fit either tag.
        QCOMPARE(rows[0].line.get(), rows[1].line.get()); // one line, shared
        QCOMPARE(rows[0].words(), QStringLiteral("Some lyrics here"));
        // Each start is written as "ms after the line's time @ index in the trimmed words".
        // "lyrics" is sung at 10.50, 500 ms after 10.00, and begins at index 5, behind "Some ";
        // "here" comes 1250 ms after the start, at index 12.
        QStringList starts;
        for (const WordStart& start : rows[0].line->starts)
            starts << QString::number(start.after) + QLatin1Char('@') + QString::number(start.at);
        QCOMPARE(starts, (QStringList{QStringLiteral("0@0"), QStringLiteral("500@5"),
                                      QStringLiteral("1250@12")}));
    }

    void encodings_data()
    {
        // The decoder gets only the bytes and must find the encoding itself; the text it should
        // give is the one the bytes were made from.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QString japanese = QStringLiteral(
            "[00:01.00]夜空に輝く星たちよ\n[00:02.00]私の願いを聞いてください\n"
            "[00:03.00]明日もきっと晴れるでしょう\n[00:04.00]一緒に歌おうこの歌を\n");
        const QString simplified = QStringLiteral(
            "[00:01.00]晨光照进窗台\n[00:02.00]微风吹过山岗\n[00:03.00]我们一起唱歌\n"
            "[00:04.00]时间慢慢走过\n[00:05.00]夜晚星星闪亮\n[00:06.00]心中充满希望\n");
        const QString western =
            QStringLiteral("[00:01.00]Déjà vu, café crème\n[00:02.00]Über alles\n");
        QTest::newRow("utf-8") << kVerse.toUtf8() << kVerse;
        // The mark must not come out as a character of the text.
        QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF") + kVerse.toUtf8() << kVerse;
        QTest::newRow("big5") << encode(kVerse, "BIG5") << kVerse;
        QTest::newRow("gb18030") << encode(simplified, "GB18030") << simplified;
        QTest::newRow("shift-jis") << encode(japanese, "SHIFT_JIS") << japanese;
        QTest::newRow("windows-1252") << encode(western, "WINDOWS-1252") << western;
        // With the byte order in its name, iconv writes no mark, so it is put in front here; the
        // two rows below leave it out.
        QTest::newRow("utf-16 with bom")
            << QByteArray("\xFF\xFE") + encode(kVerse, "UTF-16LE") << kVerse;
        // Without a mark the byte order has to show in the bytes: the "[" at the start is 5B 00 in
        // little-endian order and 00 5B in big-endian.
        QTest::newRow("utf-16le without bom") << encode(kVerse, "UTF-16LE") << kVerse;
        QTest::newRow("utf-16be without bom") << encode(western, "UTF-16BE") << western;
    }
    // Short texts give the detector too little: Big5, GBK, Shift-JIS, Korean
    // and Latin-1 lines as short as users have them.
    void shortLegacyTexts_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Makes a row from one readable text, used both as the source of the bytes and as the
        // expected result.
        const auto row = [](const char* name, const char* encoding, const char* utf8) {
            const QString text = QString::fromUtf8(utf8);
            QTest::newRow(name) << encode(text, encoding) << text;
        };
        row("two Big5 lines", "BIG5", "[00:01.00]晨光照進窗台\n[00:02.00]微風吹過山崗\n");
        row("one Big5 line", "BIG5", "[00:01.00]我們一起唱歌\n");
        // GBK and Big5 both write a Chinese character as two bytes from overlapping ranges, so
        // bytes that are valid in one may be valid in the other too; that they can be decoded does
        // not settle which it is.
        row("one GBK line", "GBK", "[00:01.00]晨光照进窗台\n");
        row("another GBK line", "GBK", "[00:01.00]我们一起唱歌\n");
        row("Shift-JIS", "SHIFT_JIS", "[00:01.00]夜空に輝く星たちよ\n");
        row("Korean", "CP949", "[00:01.00]사랑해요 우리\n");
        row("Latin-1", "ISO-8859-1", "[00:01.00]Señor, mañana\n");
        // The curly quotes and the dash tell this one from Latin-1, where the same byte values are
        // control characters.
        row("Windows-1252", "WINDOWS-1252", "[00:01.00]“Déjà vu” – café\n");
    }
    void shortLegacyTexts()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeTextFile(bytes), text);
    }

    void encodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeTextFile(bytes), text);
    }

    // Song.mp3 finds its lyrics in any letter case: an exact-case .lrc
    // first, then any .lrc, then .txt (exact case first).
    void lyricsFileNamesInAnyCase_data()
    {
        // Each name becomes an empty file in a folder of its own. Rows with names that differ only
        // in case need a file system that tells them apart.
        QTest::addColumn<QString>("files"); // "|" between names
        QTest::addColumn<QString>("found");
        QTest::newRow("exact .lrc wins") << "Song.lrc|Song.LRC|Song.txt"
                                         << "Song.lrc";
        QTest::newRow("upper-case .LRC") << "Song.LRC|Song.txt"
                                         << "Song.LRC";
        QTest::newRow("name in lower case") << "song.lrc"
                                            << "song.lrc";
        // The kind of file counts before the case of its name: an odd-case .lrc is taken although
        // the .txt matches exactly.
        QTest::newRow("any .lrc before .txt") << "SONG.Lrc|Song.txt"
                                              << "SONG.Lrc";
        QTest::newRow("mixed-case .Txt") << "Song.Txt"
                                         << "Song.Txt";
        QTest::newRow("exact .txt first") << "Song.TXT|Song.txt"
                                          << "Song.txt";
        // A .ttml comes before an .lrc, and the next row shows that this holds even when only the
        // .lrc has the exact case.
        QTest::newRow("timed text before LRC") << "Song.lrc|Song.ttml|Song.txt"
                                               << "Song.ttml";
        QTest::newRow("timed text in any case") << "Song.lrc|SONG.TTML"
                                                << "SONG.TTML";
        // The name must match whole, not just its beginning. When nothing matches, the path of
        // "Song.txt" comes back although no such file exists, so a path from lyricsFileFor is no
        // proof of a file.
        QTest::newRow("another song") << "Song 2.lrc|Songs.lrc"
                                      << "Song.txt";
        QTest::newRow("none") << ""
                              << "Song.txt";
    }
    void lyricsFileNamesInAnyCase()
    {
        QFETCH(QString, files);
        QFETCH(QString, found);
        QTemporaryDir dir;
        // The track lies in the folder as well and must not be taken for its own lyrics. Skipping
        // empty parts keeps the "none" row, which begins with "|", from asking for a file without
        // a name.
        for (const QString& name :
             (files + QStringLiteral("|Song.mp3")).split(u'|', Qt::SkipEmptyParts)) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QCOMPARE(lyricsFileFor(dir.filePath(QStringLiteral("Song.mp3"))), dir.filePath(found));
    }

    // Lyrics inside the track's tag, when no lyrics file lies beside it: an
    // MP3's ID3v2 frames, the Vorbis comments of FLAC, Ogg Vorbis and Opus.
    void lyricsInTheTag_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("rows");
        // This kind of frame carries a time for each piece of text, so no time tags are needed in
        // the words.
        QTest::newRow("synchronized frame") << "sylt.mp3"
                                            << "00:00.1|synced one|100\n00:00.6|synced two|600";
        // This kind holds only text; its times come from the tags written in it, read as in a
        // lyrics file.
        QTest::newRow("unsynchronized frame with time tags")
            << "uslt.mp3"
            << "00:00.2|unsynced one|200\n00:00.7|unsynced two|700";
        QTest::newRow("plain text cannot be timed") << "uslt_plain.mp3"
                                                    << "";
        QTest::newRow("no tag") << "one_second.mp3"
                                << "";
        // A damaged tag, like random bytes below, gives no rows and must not stop the reader.
        QTest::newRow("a broken frame") << "broken_tag.mp3"
                                        << "";
        QTest::newRow("not an MP3 at all") << "random.mp3"
                                           << "";
        // The comments of this file and of the Ogg ones below use different field names,
        // UNSYNCEDLYRICS and LYRICS; both must be read.
        QTest::newRow("flac, UNSYNCEDLYRICS with time tags")
            << "lyrics.flac"
            << "00:00.2|flac one|200\n00:00.7|flac two|700";
        QTest::newRow("ogg vorbis, LYRICS with time tags")
            << "lyrics.ogg"
            << "00:00.2|vorbis one|200\n00:00.7|vorbis two|700";
        QTest::newRow("opus, LYRICS with time tags")
            << "lyrics.opus"
            << "00:00.2|opus one|200\n00:00.7|opus two|700";
        QTest::newRow("ogg vorbis, plain text cannot be timed") << "lyrics_plain.ogg"
                                                                << "";
        QTest::newRow("flac without comments") << "24bit.flac"
                                               << "";
    }
    void lyricsInTheTag()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, rows);
        // qPrintable's buffer lives only until the end of the full expression, so testData is
        // called inside it and not given a stored pointer.
        QCOMPARE(describe(readTagLyrics(testData(qPrintable(fixture)))), rows);
    }

    void aLyricsFileBesideTheTrackComesFirst()
    {
        QTemporaryDir dir;
        Track track;
        track.span.path = dir.filePath(QStringLiteral("Song.mp3"));
        // A copy in a folder of its own, so that a lyrics file can be laid beside it without
        // touching the fixtures.
        QVERIFY(QFile::copy(testData("sylt.mp3"), track.span.path));
        bool found = false;
        QString error;
        // Only the first row is compared: it is enough to show that the words came from the tag
        // while no file lies beside the track.
        QCOMPARE(describe(readTrackLyrics(track, readFileTags(track.span.path), &found, &error))
                     .section(u'\n', 0, 0),
                 QStringLiteral("00:00.1|synced one|100"));
        QVERIFY(found);
        QFile beside(dir.filePath(QStringLiteral("Song.lrc")));
        QVERIFY(beside.open(QIODevice::WriteOnly));
        beside.write("[00:00.30]from the file\n");
        // Closed before the next read, since QFile buffers and the words might not be on the disk
        // yet.
        beside.close();
        // The tag still has its lyrics, so this shows that the file goes before them and is not
        // merely a stand-by.
        QCOMPARE(describe(readTrackLyrics(track, readFileTags(track.span.path), &found, &error)),
                 QStringLiteral("00:00.3|from the file|300"));
        QVERIFY(error.isEmpty());
    }

    // The first place that has a track's lyrics gives them, in the order
    // the README states: the user's own timing kept in the cache, the file
    // beside the track, the user's choice, the cache's copy, the tag, the
    // server.
    void lyricsSourcesInOrder_data()
    {
        // "from" is the place where the search starts, itself included; empty means from the
        // first. "first" is the place that should answer, or "none".
        QTest::addColumn<QString>("has"); // what the track has, "|" between
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("first");
        QTest::newRow("all") << "retimed|file|none chosen|kept|tag|online"
                             << ""
                             << "retimed";
        QTest::newRow("a file") << "file|none chosen|kept|tag|online"
                                << ""
                                << "file";
        // The file is there but lies before the starting point, so it is passed over and the
        // choice answers.
        QTest::newRow("after the file") << "file|none chosen|kept|tag"
                                        << "choice"
                                        << "choice";
        // The chosen record has no times, so the choice itself answers, before the cache's copy
        // and the tag.
        QTest::newRow("a plain record chosen") << "plain chosen|kept|tag"
                                               << ""
                                               << "choice";
        // For a timed record the choice does not answer: its lyrics are the copy in the cache,
        // which comes next in the order.
        QTest::newRow("a timed record chosen is the copy") << "timed chosen|kept|tag"
                                                           << ""
                                                           << "kept";
        QTest::newRow("kept") << "kept|tag|online"
                              << ""
                              << "kept";
        QTest::newRow("tag") << "tag|online"
                             << ""
                             << "tag";
        QTest::newRow("server") << "online"
                                << ""
                                << "server";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "none";
    }
    void lyricsSourcesInOrder()
    {
        QFETCH(QString, has);
        QFETCH(QString, from);
        QFETCH(QString, first);
        QTemporaryDir dir;
        const LyricsCache cache(dir.filePath(QStringLiteral("cache")));
        LyricsAtHand hand;
        // Only a pointer is kept, so the cache is declared before hand and outlives it.
        hand.cache = &cache;
        hand.query = {QStringLiteral("Artist"), QStringLiteral("Title"), QString(), 200};
        // The path is set in every row, but the file exists only in the rows that say so: the
        // resolver must look for the file and not trust the path. Empty is enough, since only its
        // being there is asked about.
        hand.lyricsFile = dir.filePath(QStringLiteral("Song.lrc"));
        const QStringList facts = has.split(u'|', Qt::SkipEmptyParts);
        QString error;
        if (facts.contains(QStringLiteral("file"))) {
            QFile file(hand.lyricsFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        if (facts.contains(QStringLiteral("kept")))
            QVERIFY(cache.storeLyrics(hand.query, QStringLiteral("[00:01.00]kept"), &error));
        if (facts.contains(QStringLiteral("retimed")))
            QVERIFY(cache.storeRetimed(hand.query, QStringLiteral("[00:01.00]mine"), &error));
        // The record number 0 stands for the choice of no lyrics.
        if (facts.contains(QStringLiteral("none chosen")))
            QVERIFY(cache.storeChoice(hand.query, 0, &error));
        if (facts.contains(QStringLiteral("plain chosen"))) {
            QVERIFY(cache.storeChoice(hand.query, 7, &error));
            // The mark is what tells this choice from the timed one below, which stores a number
            // alone.
            cache.storeMark(hand.query, OnlineLyrics::Kind::PlainOnly, QStringLiteral("words"));
        }
        if (facts.contains(QStringLiteral("timed chosen")))
            QVERIFY(cache.storeChoice(hand.query, 8, &error));
        // The tag and the server are plain flags here, so no tag is read and nothing goes over the
        // network.
        hand.tagHasLyrics = facts.contains(QStringLiteral("tag"));
        hand.online = facts.contains(QStringLiteral("online"));
        const std::map<QString, LyricsSourceKind> kinds = {
            {QStringLiteral("retimed"), LyricsSourceKind::TimedByUser},
            {QStringLiteral("file"), LyricsSourceKind::FileBeside},
            {QStringLiteral("choice"), LyricsSourceKind::UsersChoice},
            {QStringLiteral("kept"), LyricsSourceKind::Kept},
            {QStringLiteral("tag"), LyricsSourceKind::Tag},
            {QStringLiteral("server"), LyricsSourceKind::Server}};
        const LyricsResolver resolver;
        // at() throws for a name the map lacks, so a misspelt "from" cannot pass unnoticed.
        const std::optional<LyricsSourceKind> found =
            from.isEmpty() ? resolver.first(hand) : resolver.first(hand, kinds.at(from));
        if (first == u"none")
            QVERIFY(!found);
        else
            QCOMPARE(found, std::optional<LyricsSourceKind>(kinds.at(first)));
        // The map names six places, and the resolver's order must have as many: a place added
        // there fails here until this test knows it.
        QCOMPARE(resolver.order().size(), kinds.size());
    }

    void undecodableBytesNeverCrash()
    {
        QByteArray noise;
        // A fixed formula instead of random numbers, so that each run sees the same bytes. As 7919
        // is odd, any 256 bytes in a row hold every value once, zero included.
        for (int i = 0; i < 4096; ++i)
            noise.append(char((i * 7919 + 13) % 256));
        const QString text = decodeTextFile(noise);
        QVERIFY(!text.isEmpty());
        parseLyrics(text); // whatever it finds, it must come back
        const QString cut =
            decodeTextFile(encode(kVerse, "BIG5").left(7)); // a character cut in half
        QVERIFY(cut.startsWith(QStringLiteral("[00:00.")));
    }

    // Positions as "ms=words" ("ms=" for an empty line, "ms=none" when nothing shows).
    void lineAtPosition_data()
    {
        // A probe "ms=words" is a question and its answer in one. The probes are parted by blanks,
        // so the words used here must hold neither a blank nor "=".
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // A line shows from its own millisecond on, 1000 but not 999, and the last one stays for
        // good.
        QTest::newRow("latest at or before")
            << "[00:01.00]a\n[00:02.00]b\n[00:03.00]c"
            << "0=none 999=none 1000=a 1999=a 2000=b 2500=b 9000=c";
        // Going back, as after a seek, must not depend on the position asked for before.
        QTest::newRow("backwards") << "[00:01.00]a\n[00:02.00]b"
                                   << "2500=b 1500=a 500=none";
        QTest::newRow("out of order") << "[00:03.00]c\n[00:01.00]a\n[00:02.00]b"
                                      << "1500=a 2500=b 3500=c";
        // Only one line shows at a time; the translation with the same time never does.
        QTest::newRow("equal times: first in file order")
            << "[00:01.00]original\n[00:01.00]translation\n[00:02.00]b"
            << "1000=original 1999=original 2000=b";
        // Both lines have the key "00:12.3", so the timeline has to compare the exact times and
        // not the keys.
        QTest::newRow("same tenth, different times") << "[00:12.30]early\n[00:12.38]late"
                                                     << "12300=early 12379=early 12380=late";
        // "2100=" is an empty line being shown, which is not the same as "none", where no line has
        // begun yet.
        QTest::newRow("blank line blanks") << "[00:01.00]a\n[00:02.00]\n[00:03.00]c"
                                           << "2100= 3100=c";
        QTest::newRow("headers only") << "[ti:x]\n[ar:y]"
                                      << "0=none 5000=none";
        // Times must be compared as numbers: as text, "100:00" would sort before "99:59".
        QTest::newRow("beyond 100 minutes") << "[99:59.00]a\n[100:00.00]b\n[120:00.00]c"
                                            << "6000000=b 7300000=c";
        // The offset is already in the rows when the timeline gets them: 400 - 200 = 200 and 800 -
        // 200 = 600.
        QTest::newRow("offset") << "[offset:+200]\n[00:00.40]one\n[00:00.80]two"
                                << "199=none 200=one 600=two";
    }
    void lineAtPosition()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // One timeline answers all the probes of a row, in the order given, so anything it carried
        // from one to the next would show.
        const LyricTimeline timeline(parseLyrics(text));
        QStringList seen;
        for (const QString& probe : expected.split(QLatin1Char(' '))) {
            const qint64 ms = probe.section(QLatin1Char('='), 0, 0).toLongLong();
            // The result can be empty itself, which is kept apart from empty words: the first
            // becomes "none", the second nothing after the "=".
            const auto words = timeline.wordsAt(ms);
            seen << QString::number(ms) + QLatin1Char('=') +
                        (words ? *words : QStringLiteral("none"));
        }
        // The answers are joined back into the form of the question, so a failure prints all the
        // probes of the row at once.
        QCOMPARE(seen.join(QLatin1Char(' ')), expected);
    }
};

// Text and files only, so no GUI application and no display are needed.
QTEST_GUILESS_MAIN(TestLyrics)
#include "tst_lyrics.moc"
