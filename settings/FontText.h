// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// Colours as the settings file stores them: 0x00BBGGRR for a plain colour,
// 0xFF000000 + n for the system's colour n, clNone and clDefault.
using StoredColor = qint32;

// What the font description text carries of a font.
struct FontDescription {
    QString name;
    int size = 0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    StoredColor color = 0;
};

// The colour's name from the colour table, else "$" and eight upper-case
// hexadecimal digits.
QString colorToText(StoredColor color);
// A name from the table (letter case ignored), else an integer.
std::optional<StoredColor> textToColor(const QString& text);

// "\"Arial\", 10, [Bold|Italic], [clWhite]" (the colour part only when asked).
QString fontToText(const FontDescription& font, bool withColor);
// Applies a font description text; a text it cannot read changes the font as
// far as the reading got and no further, and reports nothing.
void textToFont(const QString& text, FontDescription& font, bool withColor);
