// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;
class TrackLyrics;

// What came of saving the lyrics beside the track.
enum class SavedBeside {
    Saved,
    Declined, // a file lies there and the user kept it
    Failed,   // *error says why
};

// Writes the lyrics as the track's own .lrc, asking the user over parent
// before it replaces a file there: the menu's command and the search's.
SavedBeside saveLyricsBeside(QWidget* parent, TrackLyrics& lyrics, QString* error);

// Writes timed-text lyrics as enhanced LRC beside the track, asking the same
// way before it replaces a file there.
SavedBeside saveLyricsAsLrc(QWidget* parent, TrackLyrics& lyrics, QString* error);
