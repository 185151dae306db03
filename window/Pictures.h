// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <array>

// The pictures the program carries inside it (drawn by tools/pictures).

// The 420 x 123 skin; black, the colour of its pixel (0, 0), is outside the window.
QImage skinPicture();
// A speed-button glyph by file name, its transparent colour (that of its
// bottom-left pixel) made transparent.
QPixmap glyphPicture(const char* fileName);
// A picture whose transparent colour is that of its bottom-left pixel.
QPixmap withTransparentColor(const QImage& picture);
// The eight 33 x 18 tool bar keys: at rest, or under the mouse.
std::array<QPixmap, 8> keyPictures(bool hot);
// The nine 16 x 16 status pictures (see StatusPicture).
std::array<QPixmap, 9> loadStatusPictures();
// What shows for a track without a cover, 256 x 256, in the skin's colours.
const QImage& blankCoverPicture();
// The same scaled to side x side, made once per size.
QImage blankCoverPicture(int side);
// The program's icon, 32 x 32 and 16 x 16.
QIcon programIcon();
