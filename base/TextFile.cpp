// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextFile.h"

#include "LegacyText.h"

#include <QStringDecoder>

#include <optional>

namespace
{
// UTF-16 without a byte-order mark: the ASCII of the tags leaves a NUL in
// every other byte, on the odd side for little-endian text.
std::optional<QStringDecoder::Encoding> utf16WithoutMark(const QByteArray& bytes)
{
    // Clearing the lowest bit makes the count even, so bytes[i + 1] stays in range.
    const qsizetype sample = qMin<qsizetype>(bytes.size(), 4096) & ~qsizetype(1);
    if (sample < 4)
        return std::nullopt;
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    for (qsizetype i = 0; i < sample; i += 2) {
        evenZeros += bytes[i] == 0;
        oddZeros += bytes[i + 1] == 0;
    }
    const qsizetype pairs = sample / 2;
    // Whole-number arithmetic for at least 30% NULs on one side and under 5% on the other: of 100
    // pairs, 30 or more against 4 or fewer.
    if (oddZeros * 10 >= pairs * 3 && evenZeros * 20 < pairs)
        return QStringDecoder::Utf16LE;
    if (evenZeros * 10 >= pairs * 3 && oddZeros * 20 < pairs)
        return QStringDecoder::Utf16BE;
    return std::nullopt;
}
} // namespace

// Goes from the surest sign to the weakest: byte-order marks, the NUL pattern, valid UTF-8, and
// the legacy encodings last, as these give some text for whatever bytes they get.
QString decodeTextFile(const QByteArray& raw)
{
    // Notepad's "Unicode" files carry a UTF-16 byte-order mark.
    if (raw.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(raw.mid(2));
    if (raw.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(raw.mid(2));
    // Must come before the UTF-8 attempt: NUL is a valid UTF-8 byte, so ASCII text stored as
    // UTF-16 would decode there without an error.
    if (const std::optional<QStringDecoder::Encoding> wide = utf16WithoutMark(raw))
        return QStringDecoder(*wide).decode(raw);
    const QByteArray bytes = raw.startsWith("\xEF\xBB\xBF") ? raw.mid(3) : raw;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decodeLegacyText(bytes);
}

// Makes the same UTF-16 tests in the same order as decodeTextFile(), so that both agree on a file.
std::optional<bool> utf16ByteOrder(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return false;
    if (bytes.startsWith("\xFE\xFF"))
        return true;
    if (const std::optional<QStringDecoder::Encoding> wide = utf16WithoutMark(bytes))
        return *wide == QStringDecoder::Utf16BE;
    return std::nullopt;
}
