// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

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

// As kept in the settings: "original", "translation", "romanization", "all".
QString shownLinesName(ShownLines lines);
std::optional<ShownLines> shownLinesNamed(QStringView name);
