// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrayIcon.h"

#include "Pictures.h"
#include "playback/Player.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

// Puts the program in the system tray and ties it to the commands the caller hands in. Each menu
// entry stands for one of the caller's actions: choosing it triggers the action, and the action's
// checked state is copied back whenever the menu is about to open. The player's signals all lead
// to one function that composes the tooltip anew from the player's state.
TrayIcon::TrayIcon(Player& player, Commands commands, QObject* parent)
    : QObject(parent), player_(player), commands_(std::move(commands)), menu_(new QMenu),
      icon_(new QSystemTrayIcon(this))
{
    const auto add = [this](QAction* action, const QString& text) {
        // A command left null simply gets no entry.
        if (!action)
            return;
        // The menu's own entry, so that its text is the tray's, not the key's.
        QAction* entry = menu_->addAction(text);
        entry->setCheckable(action->isCheckable());
        // Made equal on opening, the two stay equal: a click toggles the entry, and the trigger
        // toggles the action.
        connect(menu_, &QMenu::aboutToShow, entry,
                [entry, action] { entry->setChecked(action->isChecked()); });
        // The action is the connection's context, so an entry whose action has been destroyed
        // calls nothing.
        connect(entry, &QAction::triggered, action, [action] { action->trigger(); });
    };
    add(commands_.playPause, tr("Play or pause"));
    add(commands_.next, tr("Next"));
    add(commands_.previous, tr("Previous"));
    menu_->addSeparator();
    add(commands_.desktopLyrics, tr("Desktop lyrics"));
    add(commands_.lyricsPanel, tr("Lyrics panel"));
    add(commands_.trackList, tr("Tracks"));
    menu_->addSeparator();
    connect(menu_->addAction(tr("Quit")), &QAction::triggered, this, [this] {
        if (commands_.quit)
            commands_.quit();
    });
    icon_->setContextMenu(menu_);
    icon_->setIcon(programIcon());
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::MiddleClick && commands_.playPause)
                    commands_.playPause->trigger();
                else if (why == QSystemTrayIcon::Trigger && commands_.bringWindow)
                    commands_.bringWindow();
            });
    // The line of the moment, not the tick: a tray host is told each change.
    connect(&player_, &Player::lyricLineChanged, this, &TrayIcon::updateToolTip);
    connect(&player_, &Player::trackChanged, this, &TrayIcon::updateToolTip);
    connect(&player_, &Player::stateChanged, this, &TrayIcon::updateToolTip);
    connect(&player_, &Player::selectionChanged, this, &TrayIcon::updateToolTip);
    updateToolTip();
    icon_->show();
}

TrayIcon::~TrayIcon()
{
    // The menu has no parent, and QSystemTrayIcon does not take ownership of its context menu.
    delete menu_;
}

bool TrayIcon::isAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

QString TrayIcon::toolTip() const
{
    return icon_->toolTip();
}

QString TrayIcon::toolTipFor(const QString& title, const QString& line)
{
    // With no title the line is dropped too, and the program's name stands alone.
    if (title.isEmpty())
        return QStringLiteral("Orvel");
    return line.isEmpty() ? title : title + u'\n' + line;
}

void TrayIcon::updateToolTip()
{
    const bool playing = player_.state() != PlayState::Stopped;
    const QString title = playing ? player_.currentTitle() : player_.cursorTitle();
    const QString tip = toolTipFor(title, playing ? player_.lyricLine() : QString());
    // Several signals may follow one change of track; an equal text is not sent to the tray again.
    if (tip != icon_->toolTip())
        icon_->setToolTip(tip);
}
