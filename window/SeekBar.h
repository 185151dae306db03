// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSlider>

// The seek bar: a horizontal slider whose left click jumps to the place
// clicked (keys keep their steps), and that also tells when a mouse button goes
// down or up on it (any button, after the slider has handled it, so at a
// release its position is final).
class SeekBar : public QSlider
{
    Q_OBJECT
public:
    explicit SeekBar(QWidget* parent = nullptr);

signals:
    void onMouseDown();
    void onMouseUp();

protected:
    // Its own keys stay its own while it has the focus, before the window's shortcuts.
    bool event(QEvent* event) override;
    // The wheel belongs to the window (the volume), not to the bar.
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // While a track plays the value moves every few tenths of a second, the
    // thumb only every pixel's worth: it is drawn again only when it moves.
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int thumbPixel() const;
    int paintedThumb_ = -1;
};
