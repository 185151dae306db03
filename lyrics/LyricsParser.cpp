// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricsParser.h"

#include <QStringView>

namespace
{
// Longest word time "<mmm:ss.xxx>" worth looking at: a "<" further from its
// ">" is words, and the search for ">" stays short.
constexpr qsizetype kLongestWordTime = 16;

// Digits only, at least one and at most maxDigits; -1 otherwise.
qint64 number(QStringView digits, int maxDigits)
{
    if (digits.isEmpty() || digits.size() > maxDigits)
        return -1;
    qint64 value = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// The inside of a time tag, "m:ss", "mm:ss.x", "mm:ss.xxx" or "mm:ss:xx".
std::optional<qint64> timeTag(QStringView inner)
{
    const qsizetype colon = inner.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    const qint64 minutes = number(inner.left(colon), 6);
    QStringView rest = inner.mid(colon + 1);
    qsizetype mark = rest.indexOf(QLatin1Char('.'));
    if (mark < 0)
        mark = rest.indexOf(QLatin1Char(':'));
    const qint64 seconds = number(mark < 0 ? rest : rest.left(mark), 2);
    if (minutes < 0 || seconds < 0 || seconds >= 60)
        return std::nullopt;
    qint64 ms = 0;
    if (mark >= 0) {
        const QStringView fraction = rest.mid(mark + 1);
        const qint64 value = number(fraction, 3);
        if (value < 0)
            return std::nullopt;
        ms = fraction.size() == 1 ? value * 100 : fraction.size() == 2 ? value * 10 : value;
    }
    return (minutes * 60 + seconds) * 1000 + ms;
}

// The inside of an "[offset:+500]" header, in milliseconds.
std::optional<qint64> offsetTag(QStringView inner)
{
    const QLatin1StringView name("offset:");
    if (!inner.startsWith(name, Qt::CaseInsensitive))
        return std::nullopt;
    QStringView value = inner.mid(name.size()).trimmed();
    bool negative = false;
    if (value.startsWith(QLatin1Char('+')) || value.startsWith(QLatin1Char('-'))) {
        negative = value.front() == QLatin1Char('-');
        value = value.mid(1);
    }
    const qint64 ms = number(value, 9);
    if (ms < 0)
        return std::nullopt;
    return negative ? -ms : ms;
}

// Blanks before and between leading tags; a byte-order mark where files
// were joined counts as one.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0xFEFF) ||
           c == QChar(0x3000);
}

QStringView withoutEndBlanks(QStringView inner)
{
    while (!inner.isEmpty() && isBlank(inner.front()))
        inner = inner.mid(1);
    while (!inner.isEmpty() && isBlank(inner.back()))
        inner.chop(1);
    return inner;
}

// The bracketed groups that lead a line, with blanks before and between
// them: each one's inside goes to onTag. Gives where the words begin, or -1
// when the line ends in a "[" with no "]" (a tag cut off: no words).
template <typename OnTag> qsizetype ReadLeadingTags(QStringView line, OnTag onTag)
{
    qsizetype words = 0;
    for (;;) {
        qsizetype open = words;
        while (open < line.size() && isBlank(line[open]))
            ++open;
        if (open >= line.size() || line[open] != QLatin1Char('['))
            return words;
        const qsizetype close = line.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0)
            return -1;
        onTag(line.mid(open + 1, close - open - 1));
        words = close + 1;
    }
}

// The words after the leading tags, without word times, trimmed; word times
// are kept from the line's time on.
std::shared_ptr<const LyricLine> makeLine(QStringView rest, qint64 lineTime)
{
    auto line = std::make_shared<LyricLine>();
    QString words;
    words.reserve(rest.size());
    for (qsizetype k = 0; k < rest.size();) {
        if (rest[k] == QLatin1Char('<')) {
            const qsizetype close =
                rest.mid(k + 1, kLongestWordTime).indexOf(QLatin1Char('>')) + k + 1;
            if (close > k) {
                if (const auto time = timeTag(rest.mid(k + 1, close - k - 1))) {
                    line->starts.push_back({qMax<qint64>(0, *time - lineTime), words.size()});
                    k = close + 1;
                    continue;
                }
            }
        }
        words.append(rest[k]);
        ++k;
    }
    qsizetype lead = 0;
    while (lead < words.size() && words[lead].isSpace())
        ++lead;
    line->words = words.trimmed();
    for (WordStart& start : line->starts)
        start.at = qBound<qsizetype>(0, start.at - lead, line->words.size());
    return line;
}
} // namespace

std::vector<LyricRow> parseLyrics(const QString& fullText, qint64* offsetFound)
{
    // A NUL shows nothing: it is dropped, and the lines after it stay.
    QString withoutNuls;
    if (fullText.contains(QChar(0))) {
        withoutNuls = fullText;
        withoutNuls.remove(QChar(0));
    }
    const QStringView text = withoutNuls.isNull() ? QStringView(fullText) : withoutNuls;

    std::vector<LyricRow> rows;
    std::vector<qint64> times;
    qint64 offset = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\n') &&
               text[end] != QLatin1Char('\r'))
            ++end;
        const QStringView line = text.mid(start, end - start);
        start = end + ((end + 1 < text.size() && text[end] == QLatin1Char('\r') &&
                        text[end + 1] == QLatin1Char('\n'))
                           ? 2
                           : 1);
        times.clear();
        const qsizetype words = ReadLeadingTags(line, [&](QStringView inner) {
            // "[ 1:00 ]": other readers take blanks at the ends of a line's
            // tag, and so do we (never inside the time itself).
            if (const auto time = timeTag(withoutEndBlanks(inner)))
                times.push_back(*time);
            else if (const auto shift = offsetTag(inner))
                offset = *shift;
        });
        if (times.empty())
            continue;
        // Every tag of the line shares its words.
        const std::shared_ptr<const LyricLine> shared =
            words < 0 ? std::make_shared<const LyricLine>() : makeLine(line.mid(words), times[0]);
        for (qint64 time : times)
            rows.push_back({time, shared});
    }
    for (LyricRow& row : rows) {
        // A positive offset shows the lines earlier.
        row.time = qMax<qint64>(0, row.time - offset);
    }
    if (offsetFound)
        *offsetFound = offset;
    return rows;
}
