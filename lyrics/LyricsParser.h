// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// Where a sung word begins: its time, from the time of the line's first tag,
// and its first character in the line's words.
struct WordStart {
    qint64 after; // ms after the line's time
    qsizetype at; // index into LyricLine::words
    bool operator==(const WordStart&) const = default;
};

// The words of one line of a lyrics file, shared by every time tag that
// leads it.
struct LyricLine {
    QString words;                 // trimmed, without leading tags and word times
    std::vector<WordStart> starts; // word times (<mm:ss.xx> tags), in order; often none
};

// One timed row: a time tag and the line it leads.
struct LyricRow {
    qint64 time; // milliseconds, offset applied
    std::shared_ptr<const LyricLine> line;
    const QString& words() const { return line->words; }
};

// The timed rows of a lyrics text, in file order: one per leading time tag.
// Tags may be written [mm:ss.xx], [m:ss], [mm:ss.x], [mm:ss.xxx], [mm:ss:xx]
// or with three-digit minutes, with blanks before and between them; words
// may carry word times <mm:ss.xx>; an [offset:±N] header moves every time N ms
// earlier; a byte-order mark at the start of any line is skipped; a tag cut
// off at the end of a line ends that line. Headers and other brackets give
// no row. Linear in the text's length.
// *offset (when given) receives the [offset:] header's value, 0 without one.
std::vector<LyricRow> parseLyrics(const QString& text, qint64* offset = nullptr);
