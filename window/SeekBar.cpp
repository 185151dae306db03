// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/SeekBar.h"

#include <QKeyEvent>
#include <QProxyStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

namespace
{
// A left click beside the thumb puts the thumb under the mouse and starts a
// drag from there, instead of stepping a page towards it.
class JumpToClickStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    // QSlider asks the style which buttons set the position outright; only that answer is changed,
    // and all others come from the base style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == QStyle::SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

SeekBar::SeekBar(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::NoTicks);
    auto* style = new JumpToClickStyle();
    // setStyle() does not take ownership, so the bar is made the parent and deletes the style with
    // itself.
    style->setParent(this);
    setStyle(style);
}

bool SeekBar::event(QEvent* event)
{
    // Qt sends this before it looks for a shortcut. Accepting it makes the key arrive as an
    // ordinary key press, so the bar moves even where the window uses the same key.
    if (event->type() == QEvent::ShortcutOverride) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            event->accept();
            return true;
        default:
            break;
        }
    }
    return QSlider::event(event);
}

void SeekBar::wheelEvent(QWheelEvent* event)
{
    // An ignored wheel event goes on to the parent widget, and the position stays put.
    event->ignore();
}

void SeekBar::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so whoever hears onMouseDown finds the slider already pressed and
    // moved.
    QSlider::mousePressEvent(event);
    emit onMouseDown();
}

void SeekBar::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    emit onMouseUp();
}

// Where the thumb starts along the groove. It can travel the groove less its own width: with 200
// and 20 pixels, the middle of the range gives 90.
int SeekBar::thumbPixel() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect thumb =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    return QStyle::sliderPositionFromValue(minimum(), maximum(), sliderPosition(),
                                           groove.width() - thumb.width(), option.upsideDown);
}

void SeekBar::sliderChange(SliderChange change)
{
    // A value that leaves the thumb on the same pixel needs no repaint: over 180 pixels, a range
    // of 180,000 moves it once per 1000. A drag and other kinds of change always pass.
    if (change == SliderValueChange && !isSliderDown() && thumbPixel() == paintedThumb_)
        return;
    QSlider::sliderChange(change);
}

void SeekBar::paintEvent(QPaintEvent* event)
{
    // Noted at each paint, so sliderChange() compares with what is really on screen.
    paintedThumb_ = thumbPixel();
    QSlider::paintEvent(event);
}
