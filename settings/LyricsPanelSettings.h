// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "IniFile.h"
#include "ScreenPlace.h"

// The lyrics panel as the settings file keeps it ([LyricsPanel]): shown or
// not, its place on a named screen, its size and its font size. Values out
// of range read as the nearest in range.
struct LyricsPanelSettings {
    static constexpr int kMinFontSize = 8;
    static constexpr int kMaxFontSize = 72;
    static constexpr int kMinSide = 160;

    bool shown = false;
    ScreenPlace place;
    QSize size{360, 480};
    int fontSize = 14; // points

    static LyricsPanelSettings read(const IniFile& file);
    // The file has them: the user has shown the panel at least once.
    static bool areIn(const IniFile& file);
    void write(IniFile& file) const;
    // Where it goes: at its place on its screen when that is there, else
    // at the right of the first screen, wholly on it.
    QRect placeOn(const QList<ScreenArea>& screens) const;
};
