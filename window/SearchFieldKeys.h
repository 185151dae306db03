// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QKeyEvent;
class QLineEdit;
class QObject;
class QWidget;

// The keys a window with a search field over a list shares: Escape clears
// what is typed, then closes the window; the moves typed in the field go to
// the list; typing in a list goes to the field. True when the key was taken.
// watched: the widget the key came to; list: the one that takes the moves.
bool routeSearchFieldKey(QKeyEvent* key, QObject* watched, QLineEdit* field, QWidget* list);
