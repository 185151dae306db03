// SPDX-License-Identifier: GPL-3.0-or-later
#include "IntegerText.h"

#include <limits>

// Parses an integer from front to back: blanks, sign and prefix are stripped in that order, and
// the rest must be digits to the end.
std::optional<qint32> readInteger(const QString& text)
{
    QStringView rest(text);
    while (!rest.isEmpty() && rest.front() == QLatin1Char(' '))
        rest = rest.mid(1);
    bool negative = false;
    if (!rest.isEmpty() && (rest.front() == QLatin1Char('-') || rest.front() == QLatin1Char('+'))) {
        negative = rest.front() == QLatin1Char('-');
        rest = rest.mid(1);
    }
    int base = 10;
    for (const char* prefix : {"0x", "0X", "$", "x", "X"}) {
        if (rest.startsWith(QLatin1StringView(prefix))) {
            base = 16;
            rest = rest.mid(qsizetype(qstrlen(prefix)));
            break;
        }
    }
    // Catches empty text, a lone sign and a lone prefix; eight hexadecimal digits are the most
    // that fit in 32 bits.
    if (rest.isEmpty() || (base == 16 && rest.size() > 8))
        return std::nullopt;
    quint64 value = 0;
    for (QChar c : rest) {
        const int digit =
            c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
            : base == 16 && c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')
                ? c.toLower().unicode() - 'a' + 10
                : -1;
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = value * quint64(base) + quint64(digit);
        // Tested at each digit, so value cannot overflow. 2147483648 passes because it is valid
        // after a minus; the check after the loop rejects it without one.
        if (base == 10 && value > quint64(std::numeric_limits<qint32>::max()) + 1)
            return std::nullopt;
    }
    if (base == 16) {
        const auto wrapped = qint32(quint32(value));
        // Negated in 64 bits because the smallest qint32 has no positive counterpart.
        return negative ? qint32(-qint64(wrapped)) : wrapped;
    }
    const qint64 signedValue = negative ? -qint64(value) : qint64(value);
    if (signedValue > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(signedValue);
}
