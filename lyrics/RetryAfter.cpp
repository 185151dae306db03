// SPDX-License-Identifier: GPL-3.0-or-later
#include "RetryAfter.h"

#include <QLocale>

namespace
{
constexpr qint64 kYearSeconds = 366LL * 24 * 3600;

std::optional<QDateTime> httpDate(const QString& text)
{
    // Day and month names are English in every form, whatever the user's locale.
    const QLocale english = QLocale::c();
    const QString simple = text.simplified();
    for (const char* form : {"ddd, dd MMM yyyy hh:mm:ss 'GMT'", "dddd, dd-MMM-yy hh:mm:ss 'GMT'",
                             "ddd MMM d hh:mm:ss yyyy"}) {
        QDateTime when = english.toDateTime(simple, QLatin1String(form));
        if (!when.isValid())
            continue;
        when.setTimeSpec(Qt::UTC);
        // A two-digit year more than 50 years ahead is in the past century.
        if (when.date().year() < 1970)
            when = when.addYears(100);
        return when;
    }
    return std::nullopt;
}
} // namespace

std::optional<qint64> retryAfterSeconds(const QByteArray& value, const QDateTime& now)
{
    const QByteArray trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool digitsOnly = true;
    for (const char c : trimmed)
        digitsOnly = digitsOnly && c >= '0' && c <= '9';
    if (digitsOnly) {
        // Read digit by digit, held at a year, so that no count overflows.
        qint64 seconds = 0;
        for (const char c : trimmed) {
            seconds = seconds * 10 + (c - '0');
            if (seconds >= kYearSeconds)
                return kYearSeconds;
        }
        return seconds;
    }
    const std::optional<QDateTime> when = httpDate(QString::fromLatin1(trimmed));
    if (!when)
        return std::nullopt;
    return qBound<qint64>(0, now.secsTo(*when), kYearSeconds);
}
