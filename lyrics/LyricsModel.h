// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>
#include <vector>

// Where a sung word begins: its time, from the time of the line's first tag,
// and its first character in the line's words.
struct WordStart {
    qint64 after; // ms after the line's time
    qsizetype at; // index into LyricLine::words
    bool operator==(const WordStart&) const = default;
};

// What a line is to the line it is written with (they share one time): the
// words sung, or a reading of them.
enum class LineRole : quint8 {
    Sung,
    Translation,
    Romanization,
};

// Who sings a line, where the lyrics say: the first voice (or the only one),
// the second of a duet, or more voices together.
enum class LineVoice : quint8 {
    First,
    Second,
    Together,
};

// The words of one line of lyrics, shared by every time that leads it.
struct LyricLine {
    QString words;                 // trimmed, without leading tags and word times
    std::vector<WordStart> starts; // word times, in order; often none
    LineRole role = LineRole::Sung;
    LineVoice voice = LineVoice::First;
    // Background vocals sung with the line, their word times from the
    // line's time too; none for most lines.
    std::shared_ptr<const LyricLine> background;
    // The part of the song this line begins ("Verse", "Chorus"); empty for
    // none, and for the lines after the first of a part.
    QString part;
};

// One timed row: a time and the line it leads. A line's translation and
// its romanization are rows of their own with the same time, after it.
struct LyricRow {
    qint64 time; // milliseconds, offset applied
    std::shared_ptr<const LyricLine> line;
    const QString& words() const { return line->words; }
};
