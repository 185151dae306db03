// SPDX-License-Identifier: GPL-3.0-or-later
#include "GlobalShortcuts.h"

#include <QCoreApplication>

// Holds the one table of commands that work while another program has the keyboard. It is built at
// the first call and handed out by reference afterwards, so the settings reader and other callers
// walk the same entries. The descriptions are only marked for translation in the table; describe()
// translates one when it is asked for.
const std::vector<GlobalCommandInfo>& globalCommands()
{
    static const std::vector<GlobalCommandInfo> commands = {
        {GlobalCommand::PlayPause, "PlayPause",
         QT_TRANSLATE_NOOP("GlobalShortcuts", "Play or pause"),
         QKeySequence(QStringLiteral("Ctrl+Alt+Shift+P"))},
        {GlobalCommand::Next, "Next", QT_TRANSLATE_NOOP("GlobalShortcuts", "Next track"),
         QKeySequence(QStringLiteral("Ctrl+Alt+Shift+N"))},
        {GlobalCommand::Previous, "Previous",
         QT_TRANSLATE_NOOP("GlobalShortcuts", "Previous track"),
         QKeySequence(QStringLiteral("Ctrl+Alt+Shift+B"))},
        {GlobalCommand::LyricsSooner, "LyricsSooner",
         QT_TRANSLATE_NOOP("GlobalShortcuts", "Lyrics 0.1 s sooner"),
         QKeySequence(QStringLiteral("Ctrl+Alt+Shift+["))},
        {GlobalCommand::LyricsLater, "LyricsLater",
         QT_TRANSLATE_NOOP("GlobalShortcuts", "Lyrics 0.1 s later"),
         QKeySequence(QStringLiteral("Ctrl+Alt+Shift+]"))},
        {GlobalCommand::DesktopLyrics, "DesktopLyrics",
         QT_TRANSLATE_NOOP("GlobalShortcuts", "Desktop lyrics on or off"),
         QKeySequence(QStringLiteral("Ctrl+Alt+Shift+D"))},
        {GlobalCommand::LyricsPanel, "LyricsPanel",
         QT_TRANSLATE_NOOP("GlobalShortcuts", "The lyrics panel"),
         QKeySequence(QStringLiteral("Ctrl+Alt+Shift+K"))},
    };
    return commands;
}

QString describe(const GlobalCommandInfo& info)
{
    // The context has to be the one given to QT_TRANSLATE_NOOP in the table, or no translation is
    // found and the English text comes back.
    return QCoreApplication::translate("GlobalShortcuts", info.description);
}
