// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchFieldKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

// Decides by key and by the widget it came to whether the field, the list or the window acts on
// it, and sends it on directly with sendEvent(). False leaves the key to the widget that got it.
bool routeSearchFieldKey(QKeyEvent* key, QObject* watched, QLineEdit* field, QWidget* list)
{
    switch (key->key()) {
    case Qt::Key_Escape:
        if (!field->text().isEmpty())
            field->clear();
        else
            field->window()->close();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (watched != field)
            return false;
        // The field keeps the typing; the list takes the moves.
        QCoreApplication::sendEvent(list, key);
        return true;
    default:
        // Keys without a printable character, and those with Ctrl held, stay with the list, so its
        // own commands go on working.
        if (watched == field || key->text().isEmpty() || !key->text().at(0).isPrint() ||
            (key->modifiers() & Qt::ControlModifier))
            return false;
        field->setFocus();
        QCoreApplication::sendEvent(field, key);
        return true;
    }
}
