// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Text that is not UTF-8, in the encoding it most likely was written in: the
// detector's answer for a long text; for a short one the user's locale's
// legacy encoding, then Big5, GB18030, Shift-JIS and Korean, each only when it
// reads every byte into something that looks like text; Windows-1252 when
// none does. Bytes that do not decode become U+FFFD.
QString decodeLegacyText(const QByteArray& bytes);
