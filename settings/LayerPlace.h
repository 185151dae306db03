// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

#include <cstdint>

// Where desktop lyrics sit on an output as a surface of the compositor's
// overlay layer, which places such a surface by the output's edges it is
// anchored to and its margins from them: the nearer of the top and bottom
// edges, so that a larger font grows away from it; centred when the place
// is centred (the compositor keeps it centred whatever the output's width),
// else the left edge.
struct LayerPlace {
    // As the layer-shell protocol numbers them.
    enum Edge : uint32_t { Top = 1, Bottom = 2, Left = 4, Right = 8 };
    uint32_t anchors = Bottom | Left | Right;
    QMargins margins;

    // For a window at place (from the output's top left) on an output of size.
    static LayerPlace of(const QRect& place, const QSize& output);
    // Where the compositor shows a surface of size so placed.
    QRect on(const QSize& output, const QSize& size) const;
    bool operator==(const LayerPlace&) const = default;
};
