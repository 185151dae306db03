// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Where Orvel.ini lives: beside the program when that folder can be written
// (a portable copy) or the file there can be; otherwise, and always for an
// installed copy, in the user's configuration folder, which is made when the
// file is first written.
QString settingsFilePath(const QString& programFolder, const QString& configFolder);

// Where what Orvel keeps between runs that is no setting lives (the queue):
// $XDG_STATE_HOME/orvel, by default ~/.local/state/orvel.
QString stateFolderPath();
