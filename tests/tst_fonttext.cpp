// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/FontText.h"
#include "settings/IntegerText.h"

#include <QTest>

// Checks how a font description turns into the settings' one-line text and back, along with the
// integer and colour texts of the same kind. Each slot ending in _data fills a table, and Qt Test
// runs the slot of the same name once for each row of it. Fonts go into tables as a column type,
// which is why the type is declared to Qt's meta system here. Reading starts from one fixed font,
// so a result shows which fields a text replaced and which it left alone.
Q_DECLARE_METATYPE(FontDescription)

namespace
{
// The styles are letters in any order: "US" sets underline and strikeout, and "" sets none.
FontDescription makeFont(const char* name, int size, const char* styles, StoredColor color)
{
    FontDescription font;
    font.name = QString::fromUtf8(name);
    font.size = size;
    const QString s = QString::fromUtf8(styles);
    font.bold = s.contains(QLatin1Char('B'));
    font.italic = s.contains(QLatin1Char('I'));
    font.underline = s.contains(QLatin1Char('U'));
    font.strikeOut = s.contains(QLatin1Char('S'));
    font.color = color;
    return font;
}

// Flattens a font so that one comparison covers all its fields and a failure prints the whole
// font. With no styles two blanks stand side by side, as in "Arial 10  00ffffff".
QString describe(const FontDescription& f)
{
    // The name goes in first, so a percent sign and digit inside it would be taken as a place for
    // the next argument. familiesRoundTrip has such names and compares field by field instead.
    return QStringLiteral("%1 %2 %3%4%5%6 %7")
        .arg(f.name)
        .arg(f.size)
        .arg(f.bold ? QStringLiteral("B") : QString(), f.italic ? QStringLiteral("I") : QString(),
             f.underline ? QStringLiteral("U") : QString(),
             f.strikeOut ? QStringLiteral("S") : QString())
        .arg(quint32(f.color), 8, 16, QLatin1Char('0'));
}

// Size 8, the underline and this colour are not what the texts below ask for, so a field that
// keeps them was not written.
const FontDescription kBefore = makeFont("Tahoma", 8, "U", 0x123456);
} // namespace

class TestFontText : public QObject
{
    Q_OBJECT
private slots:
    void readInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("ok");
        QTest::newRow("decimal") << "20" << 20 << true;
        QTest::newRow("blanks and sign") << "  -5" << -5 << true;
        QTest::newRow("plus") << "+7" << 7 << true;
        QTest::newRow("0x") << "0x10" << 16 << true;
        // Hex digits after a dollar sign: 1 * 16 + 14 = 30.
        QTest::newRow("dollar") << "$1E" << 30 << true;
        QTest::newRow("x lower case digits") << "xff" << 255 << true;
        // Eight hex digits fill all 32 bits, so the top bit makes the signed result negative:
        // -16777211.
        QTest::newRow("system colour") << "$FF000005" << int(0xFF000005u) << true;
        QTest::newRow("negative hex") << "-$10" << -16 << true;
        QTest::newRow("letters") << "abc" << 0 << false;
        QTest::newRow("empty") << "" << 0 << false;
        // Blanks are allowed in front of a number but not behind it.
        QTest::newRow("trailing blank") << "20 " << 0 << false;
        QTest::newRow("trailing text") << "12px" << 0 << false;
        // This is 2 to the power of 32, one more than 32 bits can hold; the nine hex digits below
        // are the same value.
        QTest::newRow("too large") << "4294967296" << 0 << false;
        QTest::newRow("nine hex digits") << "$100000000" << 0 << false;
        // The lowest value has no positive counterpart in 32 bits, so it breaks a reader that
        // builds the number first and negates it afterwards.
        QTest::newRow("lowest") << "-2147483648" << int(-2147483648LL) << true;
    }
    void readInteger()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(bool, ok);
        // The leading colons pick the function under test; without them the name would mean this
        // slot.
        const std::optional<qint32> read = ::readInteger(text);
        QCOMPARE(read.has_value(), ok);
        // A failed read holds no value to look at, and the 0 in those rows is only a filler.
        if (ok)
            QCOMPARE(*read, value);
    }

    void colorText_data()
    {
        QTest::addColumn<StoredColor>("color");
        QTest::addColumn<QString>("text");
        QTest::newRow("white") << StoredColor(0xFFFFFF) << "clWhite";
        // A colour without a name is written as a dollar sign and eight hex digits, padded with
        // zeros.
        QTest::newRow("not in the table") << StoredColor(0x0080FF) << "$000080FF";
        QTest::newRow("system") << StoredColor(0xFF000008u) << "clWindowText";
        QTest::newRow("none") << StoredColor(0x1FFFFFFF) << "clNone";
        QTest::newRow("unnamed system colour") << StoredColor(0xFF000040u) << "$FF000040";
    }
    void colorText()
    {
        QFETCH(StoredColor, color);
        QFETCH(QString, text);
        QCOMPARE(colorToText(color), text);
        // Each text must also lead back to the very same number, top byte included.
        QCOMPARE(textToColor(text), std::optional<StoredColor>(color));
    }

    void fontToText_data()
    {
        QTest::addColumn<FontDescription>("font");
        QTest::addColumn<QString>("text");
        QTest::newRow("default") << makeFont("Arial", 10, "", 0xFFFFFF)
                                 << R"("Arial", 10, [], [clWhite])";
        QTest::newRow("bold italic") << makeFont("Times New Roman", 12, "BI", 0x0000FF)
                                     << R"("Times New Roman", 12, [Bold|Italic], [clRed])";
        QTest::newRow("underline strikeout, unnamed colour")
            << makeFont("Verdana", 9, "US", 0x0080FF)
            << R"("Verdana", 9, [Underline|Strikeout], [$000080FF])";
        QTest::newRow("all four") << makeFont("A", 1, "BIUS", 0)
                                  << R"("A", 1, [Bold|Italic|Underline|Strikeout], [clBlack])";
    }
    void fontToText()
    {
        QFETCH(FontDescription, font);
        QFETCH(QString, text);
        QCOMPARE(::fontToText(font, true), text);
        // The text has to overwrite the underline and the colour of this font for the comparison
        // to hold.
        FontDescription read = kBefore;
        ::textToFont(text, read, true);
        QCOMPARE(describe(read), describe(font));
    }

    // What a text makes of the font "Tahoma 8 underlined 0x123456".
    void textToFont_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::newRow("empty: nothing changes") << "" << describe(kBefore);
        QTest::newRow("blanks removed") << R"("Arial",10,[],[clWhite])"
                                        << "Arial 0 U 00123456";
        // Name and size are taken, but the empty style list does not clear the underline: without
        // a colour part the style is left alone too.
        QTest::newRow("no colour part") << R"("Arial", 10, [])"
                                        << "Arial 10 U 00123456";
        // A colour that cannot be read holds back the style as well, so Bold is not applied.
        QTest::newRow("unknown colour name") << R"("Arial", 10, [Bold], [clOrange])"
                                             << "Arial 10 U 00123456";
        QTest::newRow("colour name letter case") << R"("Arial", 10, [], [CLWHITE])"
                                                 << "Arial 10  00ffffff";
        // Style names must match in letter case, unlike colour names. The unknown word is skipped,
        // yet the underline is still cleared.
        QTest::newRow("style letter case") << R"("Arial", 10, [bold], [clWhite])"
                                           << "Arial 10  00ffffff";
        QTest::newRow("style order") << R"("Arial", 10, [Italic|Bold], [clWhite])"
                                     << "Arial 10 BI 00ffffff";
        QTest::newRow("blank in style") << R"("Arial", 10, [ Bold], [clWhite])"
                                        << "Arial 10  00ffffff";
        // The name is already taken when the size fails; everything after it stays as it was.
        QTest::newRow("size not a number") << R"("Arial", ten, [Bold], [clWhite])"
                                           << "Arial 8 U 00123456";
        QTest::newRow("hex size") << R"("Arial", $C, [], [clRed])"
                                  << "Arial 12  000000ff";
        // The first comma ends the name part even inside the quotes. Dropping the first and last
        // character of "Arial with its one quote leaves Aria, and the rest is no size.
        QTest::newRow("comma in the face") << R"("Arial, Narrow", 10, [], [clWhite])"
                                           << "Aria 8 U 00123456";
        // 26 letters and the digits 0 to 4 make 31 characters.
        QTest::newRow("long face cut to 31")
            << R"("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 10, [], [clWhite])"
            << "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234 10  00ffffff";
        QTest::newRow("chinese face") << R"("微軟正黑體", 11, [Bold], [$00FFCC00])"
                                      << "微軟正黑體 11 B 00ffcc00";
    }
    void textToFont()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        FontDescription font = kBefore;
        ::textToFont(text, font, true);
        QCOMPARE(describe(font), result);
    }

    // A family name with "%" and digits comes back whole, with size, style
    // and colour.
    void familiesRoundTrip_data()
    {
        QTest::addColumn<QString>("family");
        // Filling in a text by successive replacements would put the size or style into such a
        // name.
        QTest::newRow("percent one") << "Noto 100%1 Sans";
        QTest::newRow("percent two") << "%2%1";
        QTest::newRow("Chinese") << "文泉驛微米黑";
        QTest::newRow("brackets") << "[Mono] 2";
    }
    void familiesRoundTrip()
    {
        QFETCH(QString, family);
        FontDescription font;
        font.name = family;
        font.size = 13;
        font.bold = true;
        font.color = 0x0000FF;
        FontDescription back;
        ::textToFont(::fontToText(font, true), back, true);
        QCOMPARE(back.name, family);
        QCOMPARE(back.size, 13);
        QVERIFY(back.bold && !back.italic);
        QCOMPARE(back.color, StoredColor(0x0000FF));
    }

    void withoutColorPart()
    {
        FontDescription font = makeFont("Arial", 10, "B", 0xFFFFFF);
        QCOMPARE(::fontToText(font, false), QStringLiteral(R"("Arial", 10, [Bold])"));
        // The text ends in a comma and a blank after the styles. With the flag off the style is
        // taken without any colour, and the old colour stays.
        FontDescription read = kBefore;
        ::textToFont(QStringLiteral(R"("Arial", 10, [Bold], )"), read, false);
        QCOMPARE(describe(read), QStringLiteral("Arial 10 B 00123456"));
    }
};

QTEST_GUILESS_MAIN(TestFontText)
#include "tst_fonttext.moc"
