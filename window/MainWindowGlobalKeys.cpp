// SPDX-License-Identifier: GPL-3.0-or-later
// The commands that work while another program has the keyboard: from a
// key grab on X11, the desktop portal on Wayland, or nowhere.
#include "MainWindow.h"
#include "X11KeyGrab.h"
#include "desktop/ShortcutsPortal.h"

#include <QDBusConnection>
#include <QGuiApplication>

// Chooses one source of system-wide keys from the name of the Qt platform, then turns the commands
// it reports into triggers of the window's own actions, so a global key takes the same path as the
// local key or menu entry. The source is made once and kept in globalShortcuts_, which is never
// left null here, because showAbout() and globalShortcuts() dereference it unchecked.
void MainWindow::makeGlobalShortcuts()
{
    if (globalShortcuts_)
        return;
    const QString platform = QGuiApplication::platformName();
    if (platform == u"xcb") {
        globalShortcuts_ = X11KeyGrab::make(globalKeys_.keys);
    } else if (platform.startsWith(QLatin1String("wayland"))) {
        globalShortcuts_ =
            std::make_unique<ShortcutsPortal>(QDBusConnection::sessionBus(), globalKeys_.keys);
    }
    // Reached on other platforms, and also on X11 when X11KeyGrab::make() gives null.
    if (!globalShortcuts_) {
        globalShortcuts_ = std::make_unique<NoGlobalShortcuts>(
            tr("No keys work while another program has the keyboard here; they work while "
               "Orvel has it"));
    }
    connect(globalShortcuts_.get(), &GlobalShortcuts::activated, this,
            &MainWindow::runGlobalCommand);
    connect(globalShortcuts_.get(), &GlobalShortcuts::notice, this, &MainWindow::showNotice);
    if (!globalKeys_.unread.isEmpty()) {
        showNotice(tr("The keys \"%1\" in [GlobalShortcuts] name no key: the usual ones are used")
                       .arg(globalKeys_.unread.join(QStringLiteral("\", \""))));
    }
}

void MainWindow::runGlobalCommand(GlobalCommand command)
{
    QAction* action = nullptr;
    // With no default, a command without a case leaves action null and does nothing.
    switch (command) {
    case GlobalCommand::PlayPause:
        action = playPauseAction;
        break;
    case GlobalCommand::Next:
        action = nextAction;
        break;
    case GlobalCommand::Previous:
        action = previousAction;
        break;
    case GlobalCommand::LyricsSooner:
        action = lyricsSoonerAction;
        break;
    case GlobalCommand::LyricsLater:
        action = lyricsLaterAction;
        break;
    case GlobalCommand::DesktopLyrics:
        action = desktopLyricsAction;
        break;
    case GlobalCommand::LyricsPanel:
        action = lyricsPanelAction;
        break;
    }
    // A disabled action stays out of reach of the global keys too.
    if (action && action->isEnabled())
        action->trigger();
}
