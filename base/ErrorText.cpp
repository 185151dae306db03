// SPDX-License-Identifier: GPL-3.0-or-later
#include "ErrorText.h"

// Closes an error message with a full stop: "Disk full" gains one, while "Failed!" and an empty
// message come back unchanged.
QString errorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}
