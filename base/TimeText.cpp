// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimeText.h"

namespace
{
// Formats times and numbers as text of a least width, filled up with zeros on the left.
QString twoDigits(qint64 value)
{
    const QString digits = QString::number(value);
    return value <= 9 ? QStringLiteral("0") + digits : digits;
}
} // namespace

QString formatMinSec(qint64 milliseconds)
{
    const qint64 seconds = milliseconds / 1000;
    const qint64 minutes = seconds / 60;
    // 61500 ms is 61 whole seconds, so 1 minute and 61 - 60 = 1 second: "01:01".
    return twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds - minutes * 60);
}

QString padLeftZeros(const QString& text, int width)
{
    QString result = text;
    // "7" at width 3 gives "007"; text already wide enough is unchanged.
    while (result.trimmed().size() < width)
        result.prepend(QLatin1Char('0'));
    return result;
}
