// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lyrics/LyricsModel.h"
#include "settings/ShownLines.h"

#include <QString>

#include <functional>

class QMenu;

// Whether a view that shows these lines shows a row of this role.
inline bool showsRole(ShownLines lines, LineRole role)
{
    switch (role) {
    case LineRole::Sung:
        return true;
    case LineRole::Translation:
        return lines == ShownLines::WithTranslation || lines == ShownLines::All;
    case LineRole::Romanization:
        return lines == ShownLines::WithRomanization || lines == ShownLines::All;
    }
    return false;
}

// A submenu of menu, titled title, that chooses a view's lines: original
// only, with translation, with romanization, or all three; the choice goes
// to chosen.
QMenu* addShownLinesMenu(QMenu* menu, const QString& title, ShownLines current,
                         std::function<void(ShownLines)> chosen);
