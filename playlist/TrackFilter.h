// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Text as a search compares it: accents dropped (é is e), letter case
// folded, full-width letters and digits as their plain forms.
QString searchFolded(const QString& text);

// Which tracks of a list match what the user types: every word typed,
// found anywhere in a track's names (title, artist, album, file name),
// ignoring case and accents.
class TrackFilter
{
public:
    // One entry a track, in the list's order: the names it is found by.
    void setTracks(const std::vector<QStringList>& names);
    // A track's names changed (an artist read later).
    void setTrack(int row, const QStringList& names);
    // The rows that match typed, in order; every row for nothing typed.
    std::vector<int> matching(const QString& typed) const;
    int size() const { return int(folded_.size()); }

private:
    std::vector<QString> folded_; // each track's names, folded, joined by a newline
};
