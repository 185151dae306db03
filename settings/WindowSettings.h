// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "IniFile.h"
#include "ScreenPlace.h"
#include "settings/ShownLines.h"

// A window of ours as the settings file keeps it in a section of its own:
// shown or not, its place on a named screen and its size. Values out of
// range read as the nearest in range.
struct WindowSettings {
    static constexpr int kMinSide = 160;

    bool shown = false;
    ScreenPlace place;
    QSize size{360, 480};

    static WindowSettings read(const IniFile& file, const QString& section, QSize size);
    void write(IniFile& file, const QString& section) const;
    // The file has them: the window was shown at least once.
    static bool areIn(const IniFile& file, const QString& section);
    // Where it goes: at its place on its screen when that is there, else
    // with its centre at fallbackCentre of the first screen, wholly on it.
    QRect placeOn(const QList<ScreenArea>& screens, QPointF fallbackCentre) const;
};

// The lyrics panel's ([LyricsPanel]), with its font size.
struct LyricsPanelSettings {
    static constexpr int kMinFontSize = 8;
    static constexpr int kMaxFontSize = 72;

    WindowSettings window;
    int fontSize = 14;        // points
    bool coverBehind = false; // the cover dimmed and blurred behind the lyrics
    ShownLines lines = ShownLines::WithTranslation;

    static LyricsPanelSettings read(const IniFile& file);
    void write(IniFile& file) const;
    static bool areIn(const IniFile& file);
    // At the right of the first screen when never placed.
    QRect placeOn(const QList<ScreenArea>& screens) const
    {
        return window.placeOn(screens, QPointF(0.85, 0.5));
    }
};

// The track list's ([TrackList]): its place and size, kept as it is closed.
struct TrackListSettings {
    WindowSettings window;
    static TrackListSettings read(const IniFile& file);
    void write(IniFile& file) const;
    static bool areIn(const IniFile& file);
    QRect placeOn(const QList<ScreenArea>& screens) const
    {
        return window.placeOn(screens, QPointF(0.5, 0.6));
    }
};
