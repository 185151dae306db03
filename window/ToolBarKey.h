// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QToolButton>

// A key of the tool bar: its picture at rest, and the gold one while the
// mouse is over it.
class ToolBarKey : public QToolButton
{
    Q_OBJECT
public:
    ToolBarKey(const QPixmap& rest, const QPixmap& hot, QWidget* parent);
    bool isHot() const { return hot_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap rest_;
    QPixmap hotPicture_;
    bool hot_ = false;
};
