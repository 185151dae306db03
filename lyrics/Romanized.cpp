// SPDX-License-Identifier: GPL-3.0-or-later
#include "Romanized.h"

#include <QtGlobal>

// Builds a reading piece by piece and records for each source character where its part begins.
// Callers add() stretches and blanks in order, then may tidy() the text, which moves the places
// along with it; placeOf() answers from the places as they stand.
void Romanized::add(qsizetype from, qsizetype to, QStringView reading)
{
    const qsizetype start = text_.size();
    text_ += reading;
    const qsizetype count = qMax<qsizetype>(1, to - from);
    // Two characters sharing a reading of 8 letters that starts at 10 get the places 10 and 14.
    for (qsizetype at = from; at < to && at < qsizetype(places_.size()); ++at)
        places_[size_t(at)] = start + reading.size() * (at - from) / count;
}

void Romanized::addBlank()
{
    if (!text_.isEmpty() && !text_.endsWith(u' '))
        text_ += u' ';
}

void Romanized::dropBlank()
{
    if (text_.endsWith(u' '))
        text_.chop(1);
}

qsizetype Romanized::placeOf(qsizetype at) const
{
    at = qBound<qsizetype>(0, at, qsizetype(places_.size()) - 1);
    // A character with no reading of its own takes the next one's place.
    for (qsizetype next = at; next < qsizetype(places_.size()); ++next) {
        if (places_[size_t(next)] >= 0)
            return qMin(places_[size_t(next)], text_.size());
    }
    return text_.size();
}

void Romanized::tidy()
{
    // Each kept character's new index, to move the places with it.
    std::vector<qsizetype> moved(size_t(text_.size()) + 1, 0);
    QString kept;
    kept.reserve(text_.size());
    for (qsizetype at = 0; at < text_.size(); ++at) {
        // A dropped blank maps to where the next kept character will stand: in "a  b" the second
        // blank and b both map to 2.
        moved[size_t(at)] = kept.size();
        const QChar c = text_[at];
        if (c == u' ' && (kept.isEmpty() || kept.endsWith(u' ')))
            continue;
        kept += c;
    }
    moved[size_t(text_.size())] = kept.size();
    while (kept.endsWith(u' '))
        kept.chop(1);
    for (qsizetype& place : places_) {
        // The blanks chopped from the end may leave a place beyond the text.
        if (place >= 0)
            place = qMin(moved[size_t(qMin(place, qsizetype(moved.size()) - 1))], kept.size());
    }
    text_ = kept;
}
