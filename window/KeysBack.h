// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

// A dialog of the window closes (the About box, the folder chooser, the
// search, an error box): the window's keys work again at once. A window
// manager hands the focus back to the window a dialog came from; without
// one, or when it does not, the window asks for it itself.
class KeysBack : public QObject
{
    Q_OBJECT
public:
    explicit KeysBack(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takeKeys();

    QWidget* window_;
};
