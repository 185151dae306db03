// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeysBack.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>

KeysBack::KeysBack(QWidget* window) : QObject(window), window_(window)
{
    qApp->installEventFilter(this);
}

bool KeysBack::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow() && dialog->parentWidget() &&
            dialog->parentWidget()->window() == window_)
            // Once it is gone, and once a window manager had its turn.
            QTimer::singleShot(0, this, &KeysBack::takeKeys);
    }
    return false;
}

void KeysBack::takeKeys()
{
    if (!window_->isVisible() || QApplication::activeModalWidget())
        return;
    // Another window of the player's that holds the keys keeps them (the
    // lyrics panel, the track list, another dialog).
    QWidget* active = QApplication::activeWindow();
    if (active && active != window_ && active->isVisible())
        return;
    window_->activateWindow();
    if (!window_->focusWidget() || !window_->focusWidget()->isVisible())
        window_->setFocus(Qt::ActiveWindowFocusReason);
}
