// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// Reads a stored integer: optional blanks, an optional sign, then decimal
// digits, or hexadecimal digits (either letter case) after "$", "x", "X",
// "0x" or "0X"; nothing may follow. Decimal values must fit in 32 bits;
// hexadecimal ones take up to eight digits and wrap into the signed range,
// as colour values do ($FF000005 is -16777211).
std::optional<qint32> readInteger(const QString& text);
