// SPDX-License-Identifier: GPL-3.0-or-later
// The lines each lyrics view shows under a line (translation,
// romanization) and the desktop lyrics' layout.
#include "DesktopLyrics.h"
#include "LyricsPanel.h"
#include "MainWindow.h"
#include "ShownLinesMenu.h"
#include "playback/Player.h"

#include <QActionGroup>
#include <QMenu>

void MainWindow::updateRomanized()
{
    const bool inPanel = lyricsPanel_ && lyricsPanel_->isVisible() &&
                         showsRole(lyricsPanel_->shownLines(), LineRole::Romanization);
    const DesktopLyricsSettings desktop = currentDesktopLyrics();
    const bool onDesktop = desktop.shown && showsRole(desktop.lines, LineRole::Romanization);
    player_->lyrics().setRomanized(inPanel || onDesktop);
}

void MainWindow::chooseDesktopLyrics(const std::function<void(DesktopLyricsSettings&)>& change)
{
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
}
