#pragma once

#include <QString>

#include <optional>
#include <vector>

// One row of the lyric table: one per leading tag of a line.
struct LyricRow {
    QString id;                 // the time key of a time tag, else the 7 characters after "["
    QString words;              // the line without its leading tags
    std::optional<qint64> time; // milliseconds, offset applied; none for headers and other brackets
};

// Removes leading bracketed groups: while the text begins with "[" and holds
// a "]", everything up to and including its first "]". Nothing is trimmed.
QString StripTimeTags(const QString& text);

// The rows of a lyrics text, in file order. Time tags may be written
// [mm:ss.xx], [m:ss], [mm:ss.x], [mm:ss.xxx], [mm:ss:xx] or with three-digit
// minutes; an [offset:±N] header moves every time N ms earlier. A tag cut off
// at the end of a line ends that line.
std::vector<LyricRow> ParseLyrics(const QString& text);
