// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

#include <vector>

// The runs of a picture that make up the window: for each row, every stretch
// of pixels not of the cut colour (the colour of pixel (0, 0)), as a one-pixel
// high rectangle placed at origin. A stretch still open at the right edge
// counts for nothing.
std::vector<QRect> skinRuns(const QImage& picture, QPoint origin);

// The union of the runs: the window's outline.
QRegion regionOf(const std::vector<QRect>& runs);
