// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Elapsed or total time as "mm:ss"; minutes grow past two digits ("100:00").
QString formatMinSec(qint64 milliseconds);

// Puts "0" in front of text until its trimmed form is at least width long.
QString padLeftZeros(const QString& text, int width);
