// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShownLinesMenu.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

// Builds a submenu whose four entries exclude one another, ticks the current one and reports a
// click through the callback. The submenu owns its action group.
QMenu* addShownLinesMenu(QMenu* menu, const QString& title, ShownLines current,
                         std::function<void(ShownLines)> chosen)
{
    QMenu* lines = menu->addMenu(title);
    auto* group = new QActionGroup(lines);
    const auto add = [&](const char* text, ShownLines which) {
        // QT_TRANSLATE_NOOP below only marks the texts; they are looked up here, so the context
        // must be the same in both places.
        QAction* action = lines->addAction(QCoreApplication::translate("ShownLinesMenu", text));
        action->setCheckable(true);
        action->setChecked(which == current);
        group->addAction(action);
        // chosen and which are copied, because the entries outlive this call.
        QObject::connect(action, &QAction::triggered, lines, [chosen, which] { chosen(which); });
    };
    add(QT_TRANSLATE_NOOP("ShownLinesMenu", "Original only"), ShownLines::SungOnly);
    add(QT_TRANSLATE_NOOP("ShownLinesMenu", "With translation"), ShownLines::WithTranslation);
    add(QT_TRANSLATE_NOOP("ShownLinesMenu", "With romanization"), ShownLines::WithRomanization);
    add(QT_TRANSLATE_NOOP("ShownLinesMenu", "All three"), ShownLines::All);
    return lines;
}
