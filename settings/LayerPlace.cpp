// SPDX-License-Identifier: GPL-3.0-or-later
#include "LayerPlace.h"

// Turns a window's rectangle into edge anchors and margins, and back into a rectangle for an
// output and surface size. of chooses the anchors and on interprets them: a single edge on an axis
// applies its margin, while both or neither mean centred.
LayerPlace LayerPlace::of(const QRect& place, const QSize& output)
{
    LayerPlace layer;
    const int right = output.width() - (place.x() + place.width());
    const int below = output.height() - (place.y() + place.height());
    // Centred, give or take the odd pixel of an odd width.
    if (qAbs(place.x() - right) <= 1) {
        layer.anchors = Left | Right;
    } else {
        layer.anchors = Left;
        layer.margins.setLeft(place.x());
    }
    // At y 900 and height 100 on an output 1080 high, below is 80, so the bottom edge is taken
    // with margin 80; equal distances go to the top.
    if (below < place.y()) {
        layer.anchors |= Bottom;
        layer.margins.setBottom(below);
    } else {
        layer.anchors |= Top;
        layer.margins.setTop(place.y());
    }
    return layer;
}

QRect LayerPlace::on(const QSize& output, const QSize& size) const
{
    const bool left = anchors & Left;
    const bool right = anchors & Right;
    const bool top = anchors & Top;
    const bool bottom = anchors & Bottom;
    const int x = left && !right   ? margins.left()
                  : right && !left ? output.width() - size.width() - margins.right()
                                   : (output.width() - size.width()) / 2;
    const int y = top && !bottom   ? margins.top()
                  : bottom && !top ? output.height() - size.height() - margins.bottom()
                                   : (output.height() - size.height()) / 2;
    return {QPoint(x, y), size};
}
