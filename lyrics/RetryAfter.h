// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>

#include <optional>

// How long a busy server asks to be left alone, from its Retry-After: a
// number of seconds, or an HTTP date (the IMF form, and the RFC 850 and
// asctime forms older servers send) taken against now. A date gone by is 0;
// a number too large for a clock is held at a year. None when the value is
// neither.
std::optional<qint64> retryAfterSeconds(const QByteArray& value, const QDateTime& now);
