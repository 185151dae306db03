// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// A romanized text as it is built, a piece for each stretch of the words it
// reads, so that a word time in the words finds its place in the reading.
class Romanized
{
public:
    explicit Romanized(qsizetype sourceSize) : places_(size_t(sourceSize) + 1, -1) {}

    // The reading of source characters [from, to): its place is noted for
    // each of them, shared out by length inside a stretch of several.
    void add(qsizetype from, qsizetype to, QStringView reading);
    // A blank between words, unless the text ends in one or is empty.
    void addBlank();
    // No blank at the end: a mark that closes a word follows it at once.
    void dropBlank();
    const QString& text() const { return text_; }
    // Where source character at begins in the reading.
    qsizetype placeOf(qsizetype at) const;
    // The text with blanks at its ends and doubled ones removed, the places
    // moved with it.
    void tidy();

private:
    QString text_;
    std::vector<qsizetype> places_; // by source index; -1 where none was noted
};
