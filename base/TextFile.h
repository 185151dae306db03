// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The text of a file users write by hand or save from old programs (lyrics,
// cue sheets): UTF-16 with or without a byte-order mark; a UTF-8 byte-order
// mark is skipped, valid UTF-8 is read as UTF-8, anything else in the encoding detected for it
// (Big5, GB18030, Shift-JIS, the Windows code pages, ...). Bytes that do not decode become U+FFFD;
// nothing is ever dropped silently.
QString decodeTextFile(const QByteArray& bytes);

// Whether bytes are UTF-16 text (by its byte-order mark, or by the NULs that
// ASCII leaves in every other byte), and then which way round: true for
// big-endian. None for any other encoding.
std::optional<bool> utf16ByteOrder(const QByteArray& bytes);
