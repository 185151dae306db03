// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LyricsModel.h"

#include <QString>

#include <vector>

// The formats lyrics come in, read behind one call.
enum class LyricsFormat {
    Lrc,  // LRC and enhanced LRC (word times), plain text gives no rows
    Ttml, // timed-text lyrics
};

// A text's format from its content: TTML when it opens with <tt>.
LyricsFormat lyricsFormatOf(const QString& text);

// The timed rows of a lyrics text in its format, in the order written.
// *offset (when given) receives what its own timing header says (LRC's
// [offset:]; 0 for TTML). *error (when given) says why a TTML document was
// read only in part.
std::vector<LyricRow> readLyrics(const QString& text, qint64* offset = nullptr,
                                 QString* error = nullptr);
