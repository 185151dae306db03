// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/Application.h"

#include <QApplication>

// Sets a plain name without the version and a display name that carries it.
void setUpApplication(QApplication& application)
{
    application.setApplicationName(QStringLiteral("Orvel"));
    application.setApplicationDisplayName(kApplicationTitle);
}
