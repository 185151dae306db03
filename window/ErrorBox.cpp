// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

// Shows errorBoxText's wording of the message in a modal loop, returning only when the box has
// closed.
void showErrorBox(QWidget* parent, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                    errorBoxText(message), QMessageBox::Ok, parent);
    box.exec();
}
