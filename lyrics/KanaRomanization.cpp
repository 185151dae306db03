// SPDX-License-Identifier: GPL-3.0-or-later
#include "KanaRomanization.h"

#include <QHash>

namespace
{
// Hiragana from ぁ (U+3041) to ゖ (U+3096); katakana are read as these.
constexpr const char16_t* kKana[] = {
    u"a",  u"a",  u"i",   u"i",  u"u",  u"u",   u"e",  u"e",  u"o",  u"o",         // ぁ-お
    u"ka", u"ga", u"ki",  u"gi", u"ku", u"gu",  u"ke", u"ge", u"ko", u"go",        // か-ご
    u"sa", u"za", u"shi", u"ji", u"su", u"zu",  u"se", u"ze", u"so", u"zo",        // さ-ぞ
    u"ta", u"da", u"chi", u"ji", u"",   u"tsu", u"zu", u"te", u"de", u"to", u"do", // た-ど
    u"na", u"ni", u"nu",  u"ne", u"no",                                            // な-の
    u"ha", u"ba", u"pa",  u"hi", u"bi", u"pi",  u"fu", u"bu", u"pu",               // は-ぷ
    u"he", u"be", u"pe",  u"ho", u"bo", u"po",                                     // へ-ぽ
    u"ma", u"mi", u"mu",  u"me", u"mo",                                            // ま-も
    u"ya", u"ya", u"yu",  u"yu", u"yo", u"yo",                                     // ゃ-よ
    u"ra", u"ri", u"ru",  u"re", u"ro",                                            // ら-ろ
    u"wa", u"wa", u"i",   u"e",  u"o",  u"n",   u"vu", u"ka", u"ke",               // ゎ-ゖ
};
constexpr char16_t kFirstHiragana = 0x3041;
constexpr char16_t kLastHiragana = 0x3096;
constexpr char16_t kSmallTsu = 0x3063;
constexpr char16_t kN = 0x3093;
constexpr char16_t kLong = 0x30FC;

// Katakana as hiragana; the rest as it is.
char16_t asHiragana(char16_t c)
{
    // The two blocks run in parallel, 0x60 apart: ァ (30A1) becomes 3041 and ヶ (30F6) becomes 3096,
    // the ends of the table. The long mark ー lies outside and stays itself.
    if (c >= 0x30A1 && c <= 0x30F6)
        return char16_t(c - 0x60);
    return c;
}

bool isSmallY(char16_t c)
{
    return c == 0x3083 || c == 0x3085 || c == 0x3087;
}

// Small vowels after a kana make the sounds loanwords need: ティ ti, ファ fa.
bool isSmallVowel(char16_t c)
{
    return c == 0x3041 || c == 0x3043 || c == 0x3045 || c == 0x3047 || c == 0x3049;
}

// Empty for whatever the table does not cover, and for っ, whose entry is blank. け (3051) is entry
// 16, "ke".
QString plainReading(char16_t hiragana)
{
    if (hiragana < kFirstHiragana || hiragana > kLastHiragana)
        return {};
    return QString::fromUtf16(kKana[hiragana - kFirstHiragana]);
}

// A letter that is no plain vowel, or has its macron already, comes back unchanged, so a second ー
// adds nothing.
QChar withMacron(QChar vowel)
{
    switch (vowel.unicode()) {
    case u'a':
        return QChar(0x0101);
    case u'i':
        return QChar(0x012B);
    case u'u':
        return QChar(0x016B);
    case u'e':
        return QChar(0x0113);
    case u'o':
        return QChar(0x014D);
    default:
        return vowel;
    }
}
} // namespace

// Goes through the kana once, looking one ahead for a small kana that joins the present one. っ
// writes nothing itself but sets doubleNext for the next reading, so one at the very end leaves no
// trace.
QString hepburnOf(QStringView kana)
{
    QString text;
    bool doubleNext = false;
    for (qsizetype at = 0; at < kana.size(); ++at) {
        const char16_t c = asHiragana(kana[at].unicode());
        if (c == kSmallTsu) {
            doubleNext = true;
            continue;
        }
        // Must come before the table lookup, which has no entry for ー and would let it through as
        // it is. It changes the letter written last: ラーメン gives rāmen. At the start there is
        // nothing to lengthen and it is dropped.
        if (c == kLong) {
            if (!text.isEmpty())
                text.back() = withMacron(text.back());
            continue;
        }
        QString reading = plainReading(c);
        if (reading.isEmpty()) {
            // The character as given, not its hiragana form; a waiting っ is forgotten, since there
            // is no reading to double.
            text += kana[at];
            doubleNext = false;
            continue;
        }
        // Zero past the end, which matches no small kana below.
        const char16_t after = at + 1 < kana.size() ? asHiragana(kana[at + 1].unicode()) : 0;
        if (isSmallY(after) && reading.size() >= 2 && reading.endsWith(u'i') && c != kN) {
            // きゃ kya, しゃ sha, ちゃ cha, じゃ ja.
            const QString y = plainReading(after);
            // The i gives way to the small kana: き and ゃ make k + ya, kya. After sh, ch and j the
            // y goes too: し and ゃ make sh + a, sha.
            reading.chop(1);
            if (reading.endsWith(QStringLiteral("sh")) || reading.endsWith(QStringLiteral("ch")) ||
                reading == u"j")
                reading += y.mid(1);
            else
                reading += y;
            // The small kana is used up and must not be read again by itself.
            ++at;
        } else if (isSmallVowel(after) && c != kN && (reading.size() >= 2 || reading == u"u")) {
            // ティ ti, ファ fa, ウィ wi, シェ she.
            const QString vowel = plainReading(after);
            // Each case swaps the final vowel for the small one, ティ from te to ti, except う, which
            // has no consonant to keep and takes a w.
            if (reading == u"fu")
                reading = QStringLiteral("f") + vowel;
            else if (reading == u"u")
                reading = QStringLiteral("w") + vowel;
            else if (reading.endsWith(QStringLiteral("shi")) ||
                     reading.endsWith(QStringLiteral("chi")) || reading == u"ji")
                reading = reading.chopped(1) + vowel;
            else if (reading == u"te" || reading == u"de")
                reading = reading.left(1) + vowel;
            else
                reading = reading.chopped(1) + vowel;
            ++at;
        }
        // The apostrophe keeps ん apart from a vowel or y after it: しんいち is shin'ichi. Before に or
        // at the end it stays a plain n.
        if (c == kN) {
            const char16_t next = at + 1 < kana.size() ? asHiragana(kana[at + 1].unicode()) : 0;
            const QString following = plainReading(next);
            if (!following.isEmpty() && QStringLiteral("aiueoy").contains(following.front()))
                reading = QStringLiteral("n'");
        }
        // Done last, when the reading has its final form. The first consonant is written twice,
        // きって kitte, but ch takes a t: まっちゃ matcha. Before a vowel or n the っ is dropped.
        if (doubleNext) {
            doubleNext = false;
            if (reading.startsWith(QStringLiteral("ch")))
                text += u't';
            else if (!reading.isEmpty() && !QStringLiteral("aiueon").contains(reading.front()))
                text += reading.front();
        }
        text += reading;
    }
    return text;
}
