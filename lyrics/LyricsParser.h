// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LyricsModel.h"

#include <QString>

#include <vector>

// The timed rows of a lyrics text, in file order: one per leading time tag.
// Tags may be written [mm:ss.xx], [m:ss], [mm:ss.x], [mm:ss.xxx], [mm:ss:xx]
// or with three-digit minutes, with blanks before and between them; words
// may carry word times <mm:ss.xx>; an [offset:±N] header moves every time N ms
// earlier; a byte-order mark at the start of any line is skipped; a tag cut
// off at the end of a line ends that line. Headers and other brackets give
// no row. Linear in the text's length.
// *offset (when given) receives the [offset:] header's value, 0 without one.
std::vector<LyricRow> parseLyrics(const QString& text, qint64* offset = nullptr);
