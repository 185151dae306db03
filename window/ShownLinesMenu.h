// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lyrics/ShownLines.h"

#include <QString>

#include <functional>

class QMenu;

// A submenu of menu, titled title, that chooses a view's lines: original
// only, with translation, with romanization, or all three; the choice goes
// to chosen.
QMenu* addShownLinesMenu(QMenu* menu, const QString& title, ShownLines current,
                         std::function<void(ShownLines)> chosen);
