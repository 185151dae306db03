// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QList<ScreenArea> screenAreas()
{
    QList<ScreenArea> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.append({screen->name(), screen->availableGeometry(), screen->devicePixelRatio()});
    return screens;
}

void placeBeside(QWidget* window, const QWidget* anchor)
{
    const QScreen* screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect beside = anchor->frameGeometry();
    // Not shown yet, it has no frame and may not be laid out: as large as
    // its contents ask, with a frame as wide as the window manager gave the
    // anchor's (none where the anchor has none).
    window->ensurePolished();
    QSize frame = anchor->frameGeometry().size() - anchor->size();
    if (frame.isEmpty()) // a skinned window has none: a usual title bar and border
        frame = QSize(16, 40);
    QSize size = window->isVisible() ? window->frameGeometry().size()
                                     : window->size().expandedTo(window->sizeHint()) + frame;
    const auto fits = [&](const QPoint& at) { return room.contains(QRect(at, size)); };
    const int left =
        qBound(room.left(), beside.left(), qMax(room.left(), room.right() - size.width()));
    const int top =
        qBound(room.top(), beside.top(), qMax(room.top(), room.bottom() - size.height()));
    for (const QPoint& at :
         {QPoint(left, beside.bottom() + 1), QPoint(left, beside.top() - size.height()),
          QPoint(beside.right() + 1, top), QPoint(beside.left() - size.width(), top)}) {
        if (fits(at)) {
            window->move(at);
            return;
        }
    }
    // No side has room for it: below, made as short as the room there allows.
    const int height = room.bottom() - beside.bottom();
    if (height >= window->minimumSizeHint().height())
        window->resize(window->width(), height - (size.height() - window->height()));
    window->move(left, qMin(beside.bottom() + 1, room.bottom() - window->frameGeometry().height()));
}
