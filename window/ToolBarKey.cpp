// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ToolBarKey.h"

#include <QPainter>

// Draws a tool button as a bare picture: mouse enter and leave set one flag and ask for a repaint,
// and the paint handler picks the picture by that flag, with no drawing from QToolButton's style.
ToolBarKey::ToolBarKey(const QPixmap& rest, const QPixmap& hot, QWidget* parent)
    : QToolButton(parent), rest_(rest), hotPicture_(hot)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void ToolBarKey::enterEvent(QEnterEvent* event)
{
    hot_ = true;
    update();
    QToolButton::enterEvent(event);
}

void ToolBarKey::leaveEvent(QEvent* event)
{
    hot_ = false;
    update();
    QToolButton::leaveEvent(event);
}

// Flat: the tool bar's colour, the key's picture in the middle, nudged while pressed.
void ToolBarKey::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap& picture = hot_ ? hotPicture_ : rest_;
    // Whole pixels: an 18-wide picture in a 25-wide key starts at 3.
    QPoint at((width() - picture.width()) / 2, (height() - picture.height()) / 2);
    if (isDown())
        at += QPoint(1, 1);
    painter.drawPixmap(at, picture);
}
