// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LyricsModel.h"

#include <QString>
#include <QStringView>

#include <optional>

// Which lines a view shows under each sung line: none, its translation
// (where the lyrics give one), its romanization, or both.
enum class ShownLines {
    SungOnly,
    WithTranslation,
    WithRomanization,
    All,
};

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

// As kept in the settings: "original", "translation", "romanization", "all".
QString shownLinesName(ShownLines lines);
std::optional<ShownLines> shownLinesNamed(QStringView name);
