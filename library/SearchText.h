// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// Text as the library's full-text index holds it and is asked: folded as
// the track filter folds (letter case, accents, full-width forms), Chinese
// in Simplified characters (so that 周杰倫 and 周杰伦 are one name), and
// each Han, kana and Hangul character a word of its own, so that a run of
// them matches anywhere inside a name or line written without spaces.
QString indexedText(const QString& text);

// The index's query for the words typed: every word must be there; a word
// of letters or digits matches words that start with it, one of CJK
// characters matches those characters in a row. Each word is quoted (a
// quote in it doubled), so nothing typed is read as the index's syntax.
// Empty when nothing typed holds a letter or a digit.
QString indexQuery(const QString& typed);

// The words typed, folded as the index holds them, without the spaces
// between CJK characters: for telling which field of a track holds them.
QStringList foldedWords(const QString& typed);

// Where the words typed stand in line, as the search matched them (a word
// at a word's start, CJK characters anywhere): each a start and a length,
// for lighting them. None when the line's folded form is not as long as the
// line (a ligature taken apart), where places cannot be told.
std::vector<std::pair<qsizetype, qsizetype>> foundSpans(const QString& line, const QString& typed);
