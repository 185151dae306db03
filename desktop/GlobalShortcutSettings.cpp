// SPDX-License-Identifier: GPL-3.0-or-later
#include "GlobalShortcutSettings.h"

// Looks up each known command's keys in the settings file. A missing key takes the default, an
// empty one leaves the command without keys, and text that is not exactly one key combination
// takes the default and is listed in unread.
GlobalShortcutSettings GlobalShortcutSettings::read(const IniFile& file)
{
    static const QString section = QStringLiteral("GlobalShortcuts");
    // No value read from a file holds a line break.
    static const QString absent = QStringLiteral("\n");
    GlobalShortcutSettings kept;
    for (const GlobalCommandInfo& info : globalCommands()) {
        const QString key = QString::fromLatin1(info.id);
        const QString written = file.readString(section, key, absent);
        if (written == absent) {
            kept.keys[info.command] = info.defaultKeys;
            continue;
        }
        const QString text = written.trimmed();
        const QKeySequence keys(text, QKeySequence::PortableText);
        // Tested before keys.isEmpty(): empty text gives an empty sequence too, and would
        // otherwise be listed as unread.
        if (text.isEmpty()) {
            kept.keys[info.command] = QKeySequence();
        } else if (keys.isEmpty() || keys.count() != 1 || keys.toString() == QString()) {
            kept.keys[info.command] = info.defaultKeys;
            kept.unread << key + u'=' + text;
        } else {
            kept.keys[info.command] = keys;
        }
    }
    return kept;
}
