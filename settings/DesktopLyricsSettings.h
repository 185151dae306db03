// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "IniFile.h"
#include "ScreenPlace.h"
#include "settings/ShownLines.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// How desktop lyrics lay out their lines: the line of the moment alone; it
// and the next line, dimmed, under it; or two rows in turn, the line sung
// on one while the next waits on the other (the karaoke layout).
enum class DesktopLayout {
    OneLine,
    TwoLines,
    Alternating,
};

// Desktop lyrics as the settings file keeps them ([DesktopLyrics]): shown or
// not, locked or not, their place on a named screen, their width, font size,
// colours, layout and the lines under each line. Values out of range read as the nearest in range;
// colours that do not read keep their defaults.
struct DesktopLyricsSettings {
    static constexpr int kMinFontSize = 12;
    static constexpr int kMaxFontSize = 96;
    static constexpr int kMinWidth = 200;

    bool shown = false;
    bool locked = true;
    QString screen;    // empty: never placed
    QPoint offset;     // top left from the screen's top left
    int width = 800;   // the height follows the font
    int fontSize = 28; // points, the current line (the line under it is smaller)
    QColor textColor{255, 255, 255};
    QColor sungColor{255, 200, 40};
    QColor outlineColor{0, 0, 0};
    DesktopLayout layout = DesktopLayout::TwoLines;
    ShownLines lines = ShownLines::WithTranslation;

    static DesktopLyricsSettings read(const IniFile& file);
    // The file has them: the user has shown desktop lyrics at least once.
    static bool areIn(const IniFile& file);
    void write(IniFile& file) const;

    // Where a window of this size goes: at its place on its own screen when
    // that screen is there, else near the bottom of the first screen,
    // centred; moved and cut so that it lies wholly on the screen.
    QRect placeOn(const QList<ScreenArea>& screens, QSize windowSize) const;
    // Kept as being at rect, on the screen that holds most of it.
    void placeAt(const QRect& rect, const QList<ScreenArea>& screens);
};
