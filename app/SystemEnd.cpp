// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemEnd.h"

#include "window/MainWindow.h"

#include <QApplication>

void endAtTheSystemsWord(MainWindow& mainWindow)
{
    mainWindow.endWithoutWindow();
    // An error box open at that moment is closed too, and its loop ended
    // with the rest.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}
