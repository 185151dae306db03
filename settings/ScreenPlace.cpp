// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenPlace.h"

namespace
{
// Turns a window's rectangle on the desktop into a screen name with an offset, and back again.
// placeAt picks the screen and multiplies the distance from its top left by the scale; placeOn
// divides by the scale of the same-named screen, so the two must stay inverse. Both work from the
// list passed in, and the name and offset are the state they share.
int overlap(const QRect& a, const QRect& b)
{
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : both.width() * both.height();
}
} // namespace

QRect ScreenPlace::placeOn(const QList<ScreenArea>& screens, QSize size,
                           QPointF fallbackCentre) const
{
    if (screens.isEmpty())
        return {QPoint(0, 0), size};
    const ScreenArea* on = nullptr;
    if (!screen.isEmpty()) {
        for (const ScreenArea& candidate : screens) {
            if (candidate.name == screen) {
                on = &candidate;
                break;
            }
        }
    }
    QRect place;
    if (on) {
        // At scale 1.5 a kept offset of (300, 150) lands (200, 100) from the area's top left.
        place = QRect(on->area.topLeft() + (QPointF(offset) / on->scale).toPoint(), size);
    } else {
        // Never placed, or its screen is gone.
        on = &screens.first();
        const QRect& area = on->area;
        place = QRect(QPoint(0, 0), size);
        place.moveCenter(QPoint(area.left() + int((area.width() - 1) * fallbackCentre.x()),
                                area.top() + int((area.height() - 1) * fallbackCentre.y())));
    }
    const QRect& area = on->area;
    place.setWidth(qMin(place.width(), area.width()));
    place.setHeight(qMin(place.height(), area.height()));
    // The size is cut first, so the upper bound can't fall below the lower one, as qBound needs.
    // QRect's right() is left + width - 1, hence the + 1.
    place.moveLeft(qBound(area.left(), place.left(), area.right() + 1 - place.width()));
    place.moveTop(qBound(area.top(), place.top(), area.bottom() + 1 - place.height()));
    return place;
}

void ScreenPlace::placeAt(const QRect& rect, const QList<ScreenArea>& screens)
{
    const ScreenArea* best = nullptr;
    // Below zero, so that a rect overlapping no screen still takes the first one; best stays null
    // only for an empty list.
    int most = -1;
    for (const ScreenArea& candidate : screens) {
        const int covered = overlap(rect, candidate.area);
        if (covered > most) {
            most = covered;
            best = &candidate;
        }
    }
    if (!best) {
        screen.clear();
        offset = rect.topLeft();
        return;
    }
    screen = best->name;
    offset = (QPointF(rect.topLeft() - best->area.topLeft()) * best->scale).toPoint();
}
