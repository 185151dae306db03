// SPDX-License-Identifier: GPL-3.0-or-later
#include "OffsetLine.h"

#include "base/TextFile.h"

#include <optional>

namespace
{
// The file as a row of code units: bytes, or UTF-16 units either way round.
class Units
{
public:
    explicit Units(const QByteArray& bytes) : bytes_(bytes)
    {
        const std::optional<bool> bigEndian = utf16ByteOrder(bytes);
        width_ = bigEndian ? 2 : 1;
        bigEndian_ = bigEndian.value_or(false);
        const bool mark = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
        begin_ = width_ == 2 ? (mark ? 1 : 0) : (bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0);
    }
    qsizetype begin() const { return begin_; }
    qsizetype size() const { return bytes_.size() / width_; }
    char16_t at(qsizetype i) const
    {
        if (width_ == 1)
            return char16_t(quint8(bytes_[i]));
        const auto first = quint8(bytes_[2 * i]);
        const auto second = quint8(bytes_[2 * i + 1]);
        return bigEndian_ ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
    }
    QByteArray encode(const QByteArray& ascii) const
    {
        if (width_ == 1)
            return ascii;
        QByteArray wide;
        for (const char c : ascii) {
            wide.append(bigEndian_ ? '\0' : c);
            wide.append(bigEndian_ ? c : '\0');
        }
        return wide;
    }
    // Replaces units [from, to) with ascii.
    QByteArray replaced(qsizetype from, qsizetype to, const QByteArray& ascii) const
    {
        QByteArray out = bytes_;
        return out.replace(from * width_, (to - from) * width_, encode(ascii));
    }

private:
    const QByteArray& bytes_;
    int width_ = 1;
    bool bigEndian_ = false;
    qsizetype begin_ = 0;
};

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == 0xFEFF;
}

bool isLineEnd(char16_t c)
{
    return c == u'\n' || c == u'\r';
}

// A header tag: "[name:" with a name of letters (a time tag starts with a digit).
bool isHeaderTag(const Units& units, qsizetype at, qsizetype end)
{
    if (at >= end || units.at(at) != u'[')
        return false;
    qsizetype i = at + 1;
    while (i < end && ((units.at(i) >= u'a' && units.at(i) <= u'z') ||
                       (units.at(i) >= u'A' && units.at(i) <= u'Z')))
        ++i;
    return i > at + 1 && i < end && units.at(i) == u':';
}

bool isOffsetTag(const Units& units, qsizetype at, qsizetype end)
{
    static constexpr char16_t name[] = u"[offset:";
    for (qsizetype k = 0; k < 8; ++k) {
        if (at + k >= end)
            return false;
        char16_t c = units.at(at + k);
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c != name[k])
            return false;
    }
    return true;
}

// The value of an offset tag whose inside runs [from, to) after "offset:",
// read as the reader reads it: blanks around an optional sign and 1 to 9 digits.
std::optional<qint64> offsetValue(const Units& units, qsizetype from, qsizetype to)
{
    while (from < to && isBlank(units.at(from)))
        ++from;
    while (to > from && isBlank(units.at(to - 1)))
        --to;
    bool negative = false;
    if (from < to && (units.at(from) == u'+' || units.at(from) == u'-'))
        negative = units.at(from++) == u'-';
    if (from == to || to - from > 9)
        return std::nullopt;
    qint64 value = 0;
    for (qsizetype i = from; i < to; ++i) {
        if (units.at(i) < u'0' || units.at(i) > u'9')
            return std::nullopt;
        value = value * 10 + (units.at(i) - u'0');
    }
    return negative ? -value : value;
}

// What a lyrics file's lines say of its offset, as the reader sees them: the
// last [offset:] among any line's leading tags is the one in force.
struct OffsetScan {
    qsizetype tagFrom = -1, tagTo = -1; // the last offset tag, brackets included
    qint64 value = 0;                   // the last one that reads
    qsizetype afterHeaders = 0;         // where a new offset line goes
    bool headerLineHasEnd = true;
    QByteArray lineEnd; // the file's first, "\n" when it has none
};

OffsetScan scanOffset(const Units& units)
{
    OffsetScan scan;
    scan.afterHeaders = units.begin();
    bool inHeaders = true;
    for (qsizetype start = units.begin(); start < units.size();) {
        qsizetype end = start;
        while (end < units.size() && !isLineEnd(units.at(end)))
            ++end;
        qsizetype next = end;
        if (next < units.size()) {
            const bool crlf =
                units.at(next) == u'\r' && next + 1 < units.size() && units.at(next + 1) == u'\n';
            if (scan.lineEnd.isEmpty())
                scan.lineEnd = crlf ? "\r\n" : units.at(next) == u'\r' ? "\r" : "\n";
            next += crlf ? 2 : 1;
        }
        qsizetype first = start;
        while (first < end && isBlank(units.at(first)))
            ++first;
        // The leading tags, blanks before and between them.
        for (qsizetype tag = first; tag < end && units.at(tag) == u'[';) {
            qsizetype close = tag + 1;
            while (close < end && units.at(close) != u']')
                ++close;
            if (close == end)
                break;
            if (isOffsetTag(units, tag, close)) {
                scan.tagFrom = tag;
                scan.tagTo = close + 1;
                if (const auto value = offsetValue(units, tag + 8, close))
                    scan.value = *value;
            }
            tag = close + 1;
            while (tag < end && isBlank(units.at(tag)))
                ++tag;
        }
        if (inHeaders && isHeaderTag(units, first, end)) {
            scan.afterHeaders = next;
            scan.headerLineHasEnd = next > end;
        } else if (first != end) {
            inHeaders = false;
        }
        start = next;
    }
    if (scan.lineEnd.isEmpty())
        scan.lineEnd = "\n";
    return scan;
}
} // namespace

QByteArray withOffsetLine(const QByteArray& bytes, qint64 offsetMs)
{
    const Units units(bytes);
    const QByteArray line = "[offset:" + QByteArray::number(offsetMs) + ']';
    const OffsetScan scan = scanOffset(units);
    if (scan.tagFrom >= 0)
        return units.replaced(scan.tagFrom, scan.tagTo, line);
    if (!scan.headerLineHasEnd)
        return units.replaced(scan.afterHeaders, scan.afterHeaders, scan.lineEnd + line);
    return units.replaced(scan.afterHeaders, scan.afterHeaders, line + scan.lineEnd);
}

qint64 offsetInLyricsFile(const QByteArray& bytes)
{
    return scanOffset(Units(bytes)).value;
}
