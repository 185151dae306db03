#include "LyricsParser.h"

#include "LyricKey.h"

#include <QStringView>

namespace
{
// Digits only, at least one and at most maxDigits; -1 otherwise.
qint64 Number(QStringView digits, int maxDigits)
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
std::optional<qint64> TimeTag(QStringView inner)
{
    const qsizetype colon = inner.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return std::nullopt;
    const qint64 minutes = Number(inner.left(colon), 6);
    QStringView rest = inner.mid(colon + 1);
    qsizetype mark = rest.indexOf(QLatin1Char('.'));
    if (mark < 0)
        mark = rest.indexOf(QLatin1Char(':'));
    const qint64 seconds = Number(mark < 0 ? rest : rest.left(mark), 2);
    if (minutes < 0 || seconds < 0 || seconds >= 60)
        return std::nullopt;
    qint64 ms = 0;
    if (mark >= 0) {
        const QStringView fraction = rest.mid(mark + 1);
        const qint64 value = Number(fraction, 3);
        if (value < 0)
            return std::nullopt;
        ms = fraction.size() == 1 ? value * 100 : fraction.size() == 2 ? value * 10 : value;
    }
    return (minutes * 60 + seconds) * 1000 + ms;
}

// The inside of an "[offset:+500]" header, in milliseconds.
std::optional<qint64> OffsetTag(QStringView inner)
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
    const qint64 ms = Number(value, 9);
    if (ms < 0)
        return std::nullopt;
    return negative ? -ms : ms;
}

// A "[" with no "]" after it: a tag cut off at the end of the line.
bool IsCutOffTag(QStringView text)
{
    return text.startsWith(QLatin1Char('[')) && !text.contains(QLatin1Char(']'));
}
} // namespace

QString StripTimeTags(const QString& text)
{
    QStringView rest(text);
    for (;;) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        if (!rest.startsWith(QLatin1Char('[')) || close < 0)
            return rest.toString();
        rest = rest.mid(close + 1);
    }
}

std::vector<LyricRow> ParseLyrics(const QString& fullText)
{
    const qsizetype nul = fullText.indexOf(QChar(0));
    const QStringView text = QStringView(fullText).left(nul < 0 ? fullText.size() : nul);

    std::vector<LyricRow> rows;
    qint64 offset = 0;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\n') &&
               text[end] != QLatin1Char('\r'))
            ++end;
        QStringView rest = text.mid(start, end - start);
        start = end + ((end + 1 < text.size() && text[end] == QLatin1Char('\r') &&
                        text[end + 1] == QLatin1Char('\n'))
                           ? 2
                           : 1);
        if (!rest.contains(QLatin1Char('[')))
            continue;
        for (;;) {
            if (IsCutOffTag(rest))
                break;
            const qsizetype close = rest.indexOf(QLatin1Char(']'));
            LyricRow row;
            QString words = StripTimeTags(rest.toString());
            row.words = IsCutOffTag(words) ? QString() : words;
            if (rest.startsWith(QLatin1Char('[')) && close > 0) {
                const QStringView inner = rest.mid(1, close - 1);
                row.time = TimeTag(inner);
                if (const auto shift = OffsetTag(inner))
                    offset = *shift;
            }
            if (!row.time)
                row.id = rest.mid(1, 7).toString();
            rows.push_back(std::move(row));
            if (close < 0)
                break;
            rest = rest.mid(close + 1);
            if (!rest.startsWith(QLatin1Char('[')))
                break;
        }
    }
    for (LyricRow& row : rows) {
        if (row.time) {
            // A positive offset shows the lines earlier.
            row.time = qMax<qint64>(0, *row.time - offset);
            row.id = FormatLyricKey(*row.time);
        }
    }
    return rows;
}
