// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class MainWindow;

// A logout, kill or a service manager ends the player as its close button
// does: what plays stops, the settings are written, lines being timed are
// kept as a draft; every window closes, and no box is left asking (one
// would hold a logout until it is answered).
void endAtTheSystemsWord(MainWindow& mainWindow);
