/*
 * Shows an error in a modal box and returns once the user closes it; an empty message is passed on
 * without a full stop.
 */
#include "ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

QString ErrorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ShowErrorBox(QWidget* parent, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                    ErrorBoxText(message), QMessageBox::Ok, parent);
    box.exec();
}
