#include "window/Application.h"

#include <QApplication>

void SetUpApplication(QApplication& application)
{
    application.setApplicationName(QStringLiteral("Orvel"));
    application.setApplicationDisplayName(ApplicationTitle);
}
