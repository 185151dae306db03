// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QApplication;

// The caption of the taskbar entry, the main window and every message box.
inline const QString kApplicationTitle = QStringLiteral("Orvel v1.0");

// Names the application: its title, and the name of its configuration folder.
void setUpApplication(QApplication& application);
