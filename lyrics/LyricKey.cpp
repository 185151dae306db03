// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricKey.h"

#include "base/TimeText.h"

// Cuts a position into minutes, seconds and tenths by integer division, so the rest is dropped,
// not rounded: 59999 ms gives 00:59.9.
QString formatLyricKey(qint64 milliseconds)
{
    const qint64 minutes = milliseconds / 60000;
    const qint64 seconds = (milliseconds / 1000) % 60;
    const qint64 tenths = (milliseconds % 1000) / 100;
    return padLeftZeros(QString::number(minutes), 2) + QLatin1Char(':') +
           padLeftZeros(QString::number(seconds), 2) + QLatin1Char('.') + QString::number(tenths);
}
