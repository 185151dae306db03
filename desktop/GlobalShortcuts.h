// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>

#include <vector>

// The commands that work while another program has the keyboard.
enum class GlobalCommand {
    PlayPause,
    Next,
    Previous,
    LyricsSooner,
    LyricsLater,
    DesktopLyrics,
    LyricsPanel,
};

struct GlobalCommandInfo {
    GlobalCommand command;
    const char* id;          // the settings key and the portal's shortcut id
    const char* description; // for the desktop's dialog, translated
    QKeySequence defaultKeys;
};
// Every command, with the keys it has unless the settings say otherwise:
// Ctrl+Alt+Shift with a letter or a bracket, which no desktop takes.
const std::vector<GlobalCommandInfo>& globalCommands();
QString describe(const GlobalCommandInfo& info);

// Where the commands' keys come from: a key grab on X11, the desktop portal
// on Wayland, or nowhere (the keys then work while Orvel has the focus).
class GlobalShortcuts : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // In words, for the user: where the keys come from, or why none do.
    virtual QString status() const = 0;

signals:
    void activated(GlobalCommand command);
    // Something to tell the user once (keys another program holds).
    void notice(const QString& message);
};

// No global shortcuts here, and why.
class NoGlobalShortcuts : public GlobalShortcuts
{
    Q_OBJECT
public:
    explicit NoGlobalShortcuts(QString why, QObject* parent = nullptr)
        : GlobalShortcuts(parent), why_(std::move(why))
    {
    }
    QString status() const override { return why_; }

private:
    QString why_;
};
