// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackFilter.h"

#include <algorithm>

QString searchFolded(const QString& text)
{
    // Plain ASCII and the common Han characters are as the slow way leaves
    // them (nothing decomposes, nothing is a mark): only letter case folds.
    if (std::all_of(text.begin(), text.end(), [](QChar c) {
            return c.unicode() < 0x80 || (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF);
        }))
        return text.toCaseFolded();
    // NFKD: accents come apart from their letters, full-width forms become
    // plain ones.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (!c.isMark())
            folded += c;
    }
    return folded.toCaseFolded();
}

void TrackFilter::setTracks(const std::vector<QStringList>& names)
{
    folded_.clear();
    folded_.reserve(names.size());
    for (const QStringList& each : names)
        folded_.push_back(searchFolded(each.join(u'\n')));
}

void TrackFilter::setTrack(int row, const QStringList& names)
{
    if (row >= 0 && row < size())
        folded_[size_t(row)] = searchFolded(names.join(u'\n'));
}

std::vector<int> TrackFilter::matching(const QString& typed) const
{
    const QStringList words = searchFolded(typed).split(u' ', Qt::SkipEmptyParts);
    std::vector<int> rows;
    rows.reserve(folded_.size());
    for (int row = 0; row < size(); ++row) {
        const QString& names = folded_[size_t(row)];
        if (std::all_of(words.begin(), words.end(),
                        [&names](const QString& word) { return names.contains(word); }))
            rows.push_back(row);
    }
    return rows;
}
