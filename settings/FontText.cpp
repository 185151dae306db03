// SPDX-License-Identifier: GPL-3.0-or-later
#include "FontText.h"

#include "IntegerText.h"

#include <array>
#include <utility>

namespace
{
// Turns font descriptions and stored colours into settings text and back. fontToText joins the
// quoted name, the size, the style list and, when asked, the colour; textToFont takes a text apart
// from the front, finding one comma at a time and removing what it has read. Colours go both ways
// through one table: colorToText falls back to hexadecimal digits, textToColor to readInteger,
// which accepts that form. No state is kept between calls.
constexpr StoredColor system(int n)
{
    return StoredColor(0xFF000000u + quint32(n));
}

// The colour names the text may use, in table order; the first entry with a
// value gives its name.
const std::array<std::pair<const char*, StoredColor>, 52> kColors{{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clActiveBorder", system(10)},
    {"clActiveCaption", system(2)},
    {"clAppWorkSpace", system(12)},
    {"clBackground", system(1)},
    {"clBtnFace", system(15)},
    {"clBtnHighlight", system(20)},
    {"clBtnShadow", system(16)},
    {"clBtnText", system(18)},
    {"clCaptionText", system(9)},
    {"clDefault", 0x20000000},
    {"clGradientActiveCaption", system(27)},
    {"clGradientInactiveCaption", system(28)},
    {"clGrayText", system(17)},
    {"clHighlight", system(13)},
    {"clHighlightText", system(14)},
    {"clHotLight", system(26)},
    {"clInactiveBorder", system(11)},
    {"clInactiveCaption", system(3)},
    {"clInactiveCaptionText", system(19)},
    {"clInfoBk", system(24)},
    {"clInfoText", system(23)},
    {"clMenu", system(4)},
    {"clMenuBar", system(30)},
    {"clMenuHighlight", system(29)},
    {"clMenuText", system(7)},
    {"clNone", 0x1FFFFFFF},
    {"clScrollBar", system(0)},
    {"cl3DDkShadow", system(21)},
    {"cl3DLight", system(22)},
    {"clWindow", system(5)},
    {"clWindowFrame", system(6)},
    {"clWindowText", system(8)},
}};

// Characters a to b of text, counting from 1; empty when b < a, clipped at the end.
QString chars(const QString& text, qsizetype a, qsizetype b)
{
    // When a caller finds no comma, p is 0 and the b it passes is negative, so the missing part
    // comes out as an empty string.
    if (b < a || a > text.size())
        return QString();
    a = qMax<qsizetype>(a, 1);
    // For the text "Arial", 10 with its quotes, the comma is character 8, so a = 2 and b = 6 give
    // mid(1, 5), which is Arial without quotes.
    return text.mid(a - 1, qMin(b, text.size()) - a + 1);
}

// Position of the first "," counting from 1; 0 when there is none.
qsizetype firstComma(const QString& text)
{
    return text.indexOf(QLatin1Char(',')) + 1;
}

// Counted in UTF-16 units and applied only when reading; fontToText writes a name at its full
// length.
constexpr int kMaxFaceName = 31;
} // namespace

QString colorToText(StoredColor color)
{
    for (const auto& [name, value] : kColors) {
        if (value == color)
            return QString::fromLatin1(name);
    }
    // The cast to quint32 gives a negative colour its bit pattern instead of a minus sign:
    // system(25) has no table entry and becomes $FF000019, which readInteger wraps back to the
    // same value.
    return QStringLiteral("$%1").arg(quint32(color), 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<StoredColor> textToColor(const QString& text)
{
    for (const auto& [name, value] : kColors) {
        if (text.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
            return value;
    }
    // No table name matched, so "$00FF0000" gives 0xFF0000 here; an empty result makes textToFont
    // stop.
    return readInteger(text);
}

QString fontToText(const FontDescription& font, bool withColor)
{
    QString style;
    if (font.bold)
        style += QStringLiteral("|Bold");
    if (font.italic)
        style += QStringLiteral("|Italic");
    if (font.underline)
        style += QStringLiteral("|Underline");
    if (font.strikeOut)
        style += QStringLiteral("|Strikeout");
    // Each style brought its own bar, so "|Bold|Italic" loses the first one; with no style the
    // brackets stay empty.
    if (style.startsWith(QLatin1Char('|')))
        style.remove(0, 1);
    // Joined, not chained through arg(): a family may hold "%1" itself.
    QString text = QLatin1Char('"') + font.name + QStringLiteral("\", ") +
                   QString::number(font.size) + QStringLiteral(", [") + style + QLatin1Char(']');
    if (withColor)
        text += QStringLiteral(", [") + colorToText(font.color) + QLatin1Char(']');
    return text;
}

void textToFont(const QString& original, FontDescription& font, bool withColor)
{
    QString text = original;

    qsizetype p = firstComma(text);
    const QString name = chars(text, 2, p - 2);
    // An empty name keeps the one the font already has.
    if (!name.isEmpty())
        font.name = name.left(kMaxFaceName);
    text.remove(0, p);

    p = firstComma(text);
    const std::optional<qint32> size = readInteger(chars(text, 2, p - 1));
    // The name may already have changed by now; size, colour and styles are still untouched.
    if (!size)
        return;
    font.size = *size;
    text.remove(0, p);

    p = firstComma(text);
    // The added bar makes the first style look like the later ones, so a search for "|Bold" finds
    // it in any position.
    const QString style = QLatin1Char('|') + chars(text, 3, p - 2);
    text.remove(0, p);

    if (withColor) {
        // Starts after the blank and "[" and stops before "]". The colour is read before the
        // styles are set, so an unreadable one leaves the old styles in place although name and
        // size have changed.
        const std::optional<StoredColor> color = textToColor(chars(text, 3, text.size() - 1));
        if (!color)
            return;
        font.color = *color;
    }

    font.bold = style.contains(QStringLiteral("|Bold"));
    font.italic = style.contains(QStringLiteral("|Italic"));
    font.underline = style.contains(QStringLiteral("|Underline"));
    font.strikeOut = style.contains(QStringLiteral("|Strikeout"));
}
