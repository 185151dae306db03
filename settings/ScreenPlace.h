// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// A screen as a window of ours may be placed on it: its name and the part
// of the desktop windows may cover.
struct ScreenArea {
    QString name;
    QRect area;
    qreal scale = 1; // device pixels to one of the area's (QT_SCALE_FACTOR, a HiDPI screen)
};

// Where a window of ours is kept: on a named screen, at an offset from its
// top left, so that it comes back there, or on the screen that is left
// when that one is gone.
struct ScreenPlace {
    QString screen; // empty: never placed
    // From the screen's top left, in the screen's own pixels: the same spot
    // on the screen whatever scale the program runs at.
    QPoint offset;

    // Where a window of size goes: at its place on its own screen when that
    // screen is there, else with its centre at fallbackCentre of the first
    // screen (a share of its width and height); moved and cut so that it
    // lies wholly on the screen.
    QRect placeOn(const QList<ScreenArea>& screens, QSize size, QPointF fallbackCentre) const;
    // Kept as being at rect, on the screen that holds most of it.
    void placeAt(const QRect& rect, const QList<ScreenArea>& screens);
};
