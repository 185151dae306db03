// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "GlobalShortcuts.h"
#include "settings/IniFile.h"

#include <QKeySequence>
#include <QStringList>

#include <map>

// The keys of the commands that work while another program has the
// keyboard ([GlobalShortcuts], a key a command: PlayPause=Ctrl+Alt+Shift+P),
// edited by the user in the file; an empty value takes the command's key
// away, one that names no key keeps its default and is said.
struct GlobalShortcutSettings {
    std::map<GlobalCommand, QKeySequence> keys;
    QStringList unread; // "Key=value" lines that name no key

    static GlobalShortcutSettings read(const IniFile& file);
};
