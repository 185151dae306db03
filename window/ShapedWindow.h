// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QLabel>

// Shows a picture and makes it the window: while active, the owning window
// has no frame and takes the picture's outline (every pixel of the colour of
// pixel (0, 0) is outside), and a left press on the picture drags the window
// (anywhere when alwaysMove, else only on pixels of captionColor).
class ShapedWindow : public QLabel
{
    Q_OBJECT
public:
    explicit ShapedWindow(QWidget* window);

    void setSkinPicture(const QImage& picture); // the control takes the picture's size

    bool active() const { return active_; }
    // Builds the outline again (or removes it) on every call, changed or not.
    void setActive(bool value);
    QRgb captionColor() const { return captionColor_; }
    void setCaptionColor(QRgb value) { captionColor_ = value; }
    bool alwaysMove() const { return alwaysMove_; }
    void setAlwaysMove(bool value) { alwaysMove_ = value; }

signals:
    // A left press began moving the window.
    void dragStarted();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildShape();
    void removeShape();
    void setFrameless(bool frameless, Qt::WindowFlags flags);

    bool active_ = false;
    QWidget* window_;
    QRgb captionColor_ = qRgb(0, 0, 0);
    Qt::WindowFlags savedFlags_;
    bool alwaysMove_ = true;
    QImage picture_;
};
