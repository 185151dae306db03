// SPDX-License-Identifier: GPL-3.0-or-later
// The lines each lyrics view shows under a line (translation,
// romanization), the desktop lyrics' layout and their screen.
#include "DesktopLyrics.h"
#include "LyricsPanel.h"
#include "MainWindow.h"
#include "ShownLinesMenu.h"
#include "playback/Player.h"

#include <QActionGroup>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

// Works out whether romanization is wanted and builds the desktop lyrics' menus. Each menu entry
// hands chooseDesktopLyrics a small change, which is made to the current settings, stored, and
// passed to the desktop lyrics if they exist. After that updateRomanized runs again, since the
// change may have added or removed the romanization line, and the settings are saved.
void MainWindow::updateRomanized()
{
    // A hidden panel does not count, even if its lines include romanization. The pointer is tested
    // first because the panel may not have been made yet.
    const bool inPanel = lyricsPanel_ && lyricsPanel_->isVisible() &&
                         showsRole(lyricsPanel_->shownLines(), LineRole::Romanization);
    const DesktopLyricsSettings desktop = currentDesktopLyrics();
    const bool onDesktop = desktop.shown && showsRole(desktop.lines, LineRole::Romanization);
    player_->lyrics().setRomanized(inPanel || onDesktop);
}

void MainWindow::chooseDesktopLyrics(const std::function<void(DesktopLyricsSettings&)>& change)
{
    // The change edits a copy of the current settings, so the fields it leaves alone keep their
    // values. The copy is stored before updateRomanized, which asks for the current settings
    // again.
    DesktopLyricsSettings settings = currentDesktopLyrics();
    change(settings);
    desktopLyricsSettings_ = settings;
    if (desktopLyrics_)
        desktopLyrics_->apply(settings);
    updateRomanized();
    saveSettings();
}

void MainWindow::addDesktopLinesMenus(QMenu* menu)
{
    const DesktopLyricsSettings desktop = currentDesktopLyrics();
    QMenu* layout = menu->addMenu(tr("Desktop lyrics layout"));
    auto* group = new QActionGroup(layout);
    const auto add = [&](const QString& text, DesktopLayout which) {
        QAction* action = layout->addAction(text);
        action->setCheckable(true);
        action->setChecked(desktop.layout == which);
        group->addAction(action);
        // The layout is captured by value: the click comes after this method has returned, when
        // its locals are gone.
        connect(action, &QAction::triggered, this, [this, which] {
            chooseDesktopLyrics(
                [which](DesktopLyricsSettings& settings) { settings.layout = which; });
        });
    };
    add(tr("One line"), DesktopLayout::OneLine);
    add(tr("Two lines"), DesktopLayout::TwoLines);
    add(tr("Two lines in turn"), DesktopLayout::Alternating);
    addShownLinesMenu(menu, tr("Desktop lyrics lines"), desktop.lines, [this](ShownLines lines) {
        chooseDesktopLyrics([lines](DesktopLyricsSettings& settings) { settings.lines = lines; });
    });
    // The screen they show on, where there are several: on Wayland they
    // cannot be dragged from one to another.
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2)
        return;
    QMenu* onScreen = menu->addMenu(tr("Desktop lyrics screen"));
    auto* screenGroup = new QActionGroup(onScreen);
    // No stored name counts as the first screen, which is then checked. A stored name that matches
    // no connected screen leaves every entry unchecked.
    const QString current = desktop.screen.isEmpty() ? screens.first()->name() : desktop.screen;
    for (const QScreen* screen : screens) {
        const QString name = screen->name();
        QAction* action = onScreen->addAction(name);
        action->setCheckable(true);
        action->setChecked(name == current);
        screenGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, name] {
            chooseDesktopLyrics(
                [name](DesktopLyricsSettings& settings) { settings.screen = name; });
        });
    }
}
