// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ShapedWindow.h"

#include "SkinRuns.h"

#include <QMouseEvent>
#include <QWindow>

// Makes a label's picture the outline of the window that holds it: the picture's runs become the
// window's mask, and a press on the label can hand the move over to the window system.
// setSkinPicture builds no outline by itself, so setActive(true) has to follow it for a new
// picture to take effect.
ShapedWindow::ShapedWindow(QWidget* window)
    : QLabel(window), window_(window), savedFlags_(window->windowFlags())
{
    resize(105, 105);
}

void ShapedWindow::setSkinPicture(const QImage& picture)
{
    picture_ = picture;
    setPixmap(QPixmap::fromImage(picture));
    resize(picture.size());
}

void ShapedWindow::setActive(bool value)
{
    active_ = value;
    if (active_)
        buildShape();
    else
        removeShape();
}

void ShapedWindow::setFrameless(bool frameless, Qt::WindowFlags flags)
{
    if (frameless)
        flags |= Qt::FramelessWindowHint;
    // Equal flags return early, so building the shape again on a window already frameless does not
    // hide and show it.
    if (flags == window_->windowFlags())
        return;
    // A window whose flags change is hidden by Qt: show it again.
    const bool visible = window_->isVisible();
    window_->setWindowFlags(flags);
    if (visible)
        window_->show();
}

void ShapedWindow::buildShape()
{
    savedFlags_ = window_->windowFlags();
    if (picture_.isNull())
        return;
    setFrameless(true, window_->windowFlags());
    // The mask is in the window's coordinates, so the runs are moved by the label's place inside
    // it.
    const std::vector<QRect> runs = skinRuns(picture_, mapTo(window_, QPoint(0, 0)));
    if (runs.empty())
        window_->clearMask();
    else
        window_->setMask(regionOf(runs));
}

void ShapedWindow::removeShape()
{
    window_->setMask(QRegion(0, 0, window_->width(), window_->height()));
    setFrameless(false, savedFlags_);
}

void ShapedWindow::mousePressEvent(QMouseEvent* event)
{
    QLabel::mousePressEvent(event);
    if (!active_ || event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // valid() comes first, as a press may fall outside the picture. The comparison includes alpha:
    // the default qRgb(0, 0, 0) matches opaque black only.
    const bool onCaption = picture_.valid(at) && picture_.pixel(at) == captionColor_;
    if (!onCaption && !alwaysMove_)
        return;
    if (QWindow* window = window_->windowHandle())
        window->startSystemMove();
    emit dragStarted();
}
