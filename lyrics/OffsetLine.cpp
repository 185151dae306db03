#include "OffsetLine.h"

#include "LyricsText.h"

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
} // namespace

QByteArray withOffsetLine(const QByteArray& bytes, qint64 offsetMs)
{
    const Units units(bytes);
    const QByteArray line = "[offset:" + QByteArray::number(offsetMs) + ']';
    QByteArray lineEnd; // the file's first, "\n" when it has none
    qsizetype afterHeaders = units.begin();
    bool inHeaders = true;
    bool headerLineHasEnd = true;
    for (qsizetype start = units.begin(); start < units.size();) {
        qsizetype end = start;
        while (end < units.size() && !isLineEnd(units.at(end)))
            ++end;
        qsizetype next = end;
        if (next < units.size()) {
            const bool crlf =
                units.at(next) == u'\r' && next + 1 < units.size() && units.at(next + 1) == u'\n';
            if (lineEnd.isEmpty())
                lineEnd = crlf ? "\r\n" : units.at(next) == u'\r' ? "\r" : "\n";
            next += crlf ? 2 : 1;
        }
        qsizetype tag = start;
        while (tag < end && isBlank(units.at(tag)))
            ++tag;
        if (isOffsetTag(units, tag, end)) {
            qsizetype close = tag;
            while (close < end && units.at(close) != u']')
                ++close;
            return units.replaced(tag, close < end ? close + 1 : end, line);
        }
        const bool blank = tag == end;
        if (inHeaders && isHeaderTag(units, tag, end)) {
            afterHeaders = next;
            headerLineHasEnd = next > end;
        } else if (!blank) {
            inHeaders = false;
        }
        start = next;
    }
    if (lineEnd.isEmpty())
        lineEnd = "\n";
    if (!headerLineHasEnd)
        return units.replaced(afterHeaders, afterHeaders, lineEnd + line);
    return units.replaced(afterHeaders, afterHeaders, line + lineEnd);
}
