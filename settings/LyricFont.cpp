// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricFont.h"

#include <QGuiApplication>
#include <QPalette>

// Links stored colours and font descriptions to Qt's own types. screenColor decides by the top
// byte: 0 is a plain colour, 0xFF a palette colour, and the rest are white. describeFont and
// fontFor copy the same properties in opposite directions, but the colour only goes into the
// description, as a QFont has none.
QColor screenColor(StoredColor color)
{
    const auto value = quint32(color);
    // Red is in the lowest byte: 0xF0CAA6 gives red 0xA6, green 0xCA and blue 0xF0.
    if ((value & 0xFF000000u) == 0)
        return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
    if ((value & 0xFF000000u) == 0xFF000000u) {
        // Fetched on each call, so a later call follows a changed palette.
        const QPalette palette = QGuiApplication::palette();
        switch (value & 0xFFu) {
        case 5:
            return palette.color(QPalette::Base); // clWindow
        case 8:
            return palette.color(QPalette::Text); // clWindowText
        case 13:
            return palette.color(QPalette::Highlight); // clHighlight
        case 14:
            return palette.color(QPalette::HighlightedText); // clHighlightText
        case 15:
            return palette.color(QPalette::Button); // clBtnFace
        case 17:
            return palette.color(QPalette::PlaceholderText); // clGrayText
        case 18:
            return palette.color(QPalette::ButtonText); // clBtnText
        // System colours without a case of their own are shown as ordinary window text.
        default:
            return palette.color(QPalette::WindowText);
        }
    }
    return QColor(Qt::white);
}

FontDescription describeFont(const QFont& font, StoredColor color)
{
    FontDescription description;
    description.name = font.family();
    // Qt returns -1 here for a font sized in pixels; fontFor then leaves the size alone.
    description.size = font.pointSize();
    description.bold = font.bold();
    description.italic = font.italic();
    description.underline = font.underline();
    description.strikeOut = font.strikeOut();
    description.color = color;
    return description;
}

// The font comes in by value and serves as the base, so properties the description lacks, such as
// letter spacing, are kept.
QFont fontFor(const FontDescription& description, QFont font)
{
    font.setFamily(description.name);
    // Qt has no font of 0 points or fewer: such a size keeps the one there is.
    if (description.size > 0)
        font.setPointSize(description.size);
    font.setBold(description.bold);
    font.setItalic(description.italic);
    font.setUnderline(description.underline);
    font.setStrikeOut(description.strikeOut);
    return font;
}
