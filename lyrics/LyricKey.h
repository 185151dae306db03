// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The key text of a position: minutes (at least two digits), ":", seconds
// (two digits), ".", tenths: 83456 ms gives "01:23.4".
QString formatLyricKey(qint64 milliseconds);
