#include "TimeText.h"

namespace
{
QString TwoDigits(qint64 value)
{
    const QString digits = QString::number(value);
    return value <= 9 ? QStringLiteral("0") + digits : digits;
}
} // namespace

QString FormatMinSec(qint64 milliseconds)
{
    const qint64 seconds = milliseconds / 1000;
    const qint64 minutes = seconds / 60;
    return TwoDigits(minutes) + QLatin1Char(':') + TwoDigits(seconds - minutes * 60);
}

QString PadLeftZeros(const QString& text, int width)
{
    QString result = text;
    while (result.trimmed().size() < width)
        result.prepend(QLatin1Char('0'));
    return result;
}
