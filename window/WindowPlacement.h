// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/ScreenPlace.h"

#include <QList>

class QWidget;

// The screens there are now, as the settings place windows on them.
QList<ScreenArea> screenAreas();

// Puts window just below anchor (above it where the screen has no room
// below), its left edge with anchor's, inside the screen's free area: the
// lyric line stays in sight while the window is used.
void placeBeside(QWidget* window, const QWidget* anchor);
