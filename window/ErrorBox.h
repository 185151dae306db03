// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/ErrorText.h"

class QWidget;

// Modal box with the application title as caption, an error icon and OK.
void showErrorBox(QWidget* parent, const QString& message);
