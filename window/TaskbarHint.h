// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Asks the desktop's taskbar and pager to leave a window out (X11's
// _NET_WM_STATE_SKIP_TASKBAR and _SKIP_PAGER). Set before the window is
// mapped, where Qt keeps it beside the states it sets itself; nothing on
// other platforms.
void keepOffTheTaskbar(QWidget* window);
