// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

// The bytes of a lyrics file with its [offset:] line saying offsetMs: the
// tag the reader takes (the last among any line's leading tags) is rewritten
// in place, or else one is added after the
// header lines at the top ([ar:], [ti:] and the like), in the file's own
// encoding (UTF-16 either way round, or any encoding that writes ASCII as
// ASCII) and with its own line ends. Every other byte stays as it was.
QByteArray withOffsetLine(const QByteArray& bytes, qint64 offsetMs);

// What the [offset:] of a lyrics file says, as the reader takes it; 0 without one.
qint64 offsetInLyricsFile(const QByteArray& bytes);
