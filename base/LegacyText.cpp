// SPDX-License-Identifier: GPL-3.0-or-later
#include "LegacyText.h"

#include "CommonHan.h"

#include <QList>
#include <QLocale>

#include <iconv.h>
#include <uchardet/uchardet.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace
{
// Fewer bytes beyond ASCII than this, and the detector's answer is a guess.
constexpr int kFewForTheDetector = 400;
// The share of a decoding's characters that must look like text.
constexpr double kPlausible = 0.5;
// The same for a few names, when no other encoding comes near.
constexpr double kPlausibleName = 0.25;

QByteArray detectEncoding(const QByteArray& bytes)
{
    uchardet_t detector = uchardet_new();
    uchardet_handle_data(detector, bytes.constData(), size_t(bytes.size()));
    uchardet_data_end(detector);
    QByteArray name = uchardet_get_charset(detector);
    uchardet_delete(detector);
    return name == "ASCII" ? QByteArray() : name;
}

int bytesBeyondAscii(const QByteArray& bytes)
{
    return int(std::count_if(bytes.begin(), bytes.end(),
                             [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
}

// The legacy encodings that the user's locale writes its files in.
QList<QByteArray> localeEncodings()
{
    const QLocale locale = QLocale::system();
    switch (locale.language()) {
    case QLocale::Chinese:
        if (locale.territory() == QLocale::Taiwan || locale.territory() == QLocale::HongKong ||
            locale.territory() == QLocale::Macao ||
            locale.script() == QLocale::TraditionalChineseScript)
            return {"BIG5-HKSCS"};
        return {"GB18030"};
    case QLocale::Japanese:
        return {"CP932"};
    case QLocale::Korean:
        return {"CP949"};
    default:
        return {};
    }
}

// How much of what a CJK encoding made of the bytes looks like text: common
// Han characters, full-width kana, Hangul syllables, CJK punctuation.
double plausibility(const QString& text)
{
    static const QString common =
        QString::fromUtf16(kCommonHan) + QString::fromUtf16(kCommonHangul);
    int wide = 0;
    int likely = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            continue;
        ++wide;
        if ((u >= 0x3040 && u <= 0x30FF) || (u >= 0x3000 && u <= 0x303F) ||
            (u >= 0xFF01 && u <= 0xFF5E) || common.contains(c))
            ++likely;
    }
    return wide == 0 ? 0.0 : double(likely) / wide;
}

// Decodes without a single error, or not at all.
std::optional<QString> strictly(const QByteArray& bytes, const QByteArray& encoding)
{
    iconv_t converter = iconv_open("UTF-8", encoding.constData());
    if (converter == iconv_t(-1))
        return std::nullopt;
    QByteArray utf8(bytes.size() * 4 + 16, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* out = utf8.data();
    size_t outLeft = size_t(utf8.size());
    const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
    iconv_close(converter);
    if (result == size_t(-1) || inLeft != 0)
        return std::nullopt;
    utf8.resize(utf8.size() - qsizetype(outLeft));
    return QString::fromUtf8(utf8);
}

// The encoding of a text that is no UTF-8. A short text gives the detector
// too little to go on: then of the locale's encodings and the CJK ones,
// each that decodes every byte, the one whose text looks most like text
// (the first on a tie): when it looks so by half, or, as names of singers
// and songs use rarer characters, by a quarter and twice as much as any
// other; and Windows-1252, the usual encoding of Western lyrics, when none does.
QByteArray chooseEncoding(const QByteArray& bytes)
{
    const QByteArray detected = detectEncoding(bytes);
    if (!detected.isEmpty() && bytesBeyondAscii(bytes) >= kFewForTheDetector)
        return detected;
    QList<QByteArray> candidates = localeEncodings();
    for (const char* cjk : {"BIG5-HKSCS", "GB18030", "CP932", "CP949"}) {
        if (!candidates.contains(cjk))
            candidates << cjk;
    }
    QByteArray best;
    double bestScore = 0.0;
    double runnerUp = 0.0;
    for (const QByteArray& candidate : candidates) {
        const auto text = strictly(bytes, candidate);
        if (!text)
            continue;
        const double score = plausibility(*text);
        if (score > bestScore) {
            runnerUp = bestScore;
            bestScore = score;
            best = candidate;
        } else {
            runnerUp = qMax(runnerUp, score);
        }
    }
    if (bestScore >= kPlausible || (bestScore >= kPlausibleName && bestScore >= 2 * runnerUp))
        return best;
    // Cyrillic letters read as Windows-1252 are letters too ("Ãðóïïà"): the
    // detector tells them apart even in a short text (a cue sheet's titles).
    if (detected.startsWith("WINDOWS-1251") || detected.startsWith("KOI8") ||
        detected.startsWith("ISO-8859-5") || detected.startsWith("IBM866"))
        return detected;
    return "WINDOWS-1252";
}

// iconv, with every byte it cannot read turned into U+FFFD.
bool convert(const QByteArray& bytes, const QByteArray& encoding, QString* text)
{
    iconv_t converter = iconv_open("UTF-8", encoding.constData());
    if (converter == iconv_t(-1))
        return false;
    QByteArray utf8;
    utf8.reserve(bytes.size() * 2);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char buffer[4096];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        utf8.append(buffer, qsizetype(out - buffer));
        if (result == size_t(-1) && errno != E2BIG) {
            // EILSEQ or EINVAL (cut off at the end): skip one byte.
            utf8.append("\xEF\xBF\xBD");
            ++in;
            --inLeft;
        }
    }
    iconv_close(converter);
    *text = QString::fromUtf8(utf8);
    return true;
}
} // namespace

QString decodeLegacyText(const QByteArray& bytes)
{
    QString text;
    if (convert(bytes, chooseEncoding(bytes), &text))
        return text;
    return QString::fromLatin1(bytes);
}
