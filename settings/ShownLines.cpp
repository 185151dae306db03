// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShownLines.h"

// Maps each ShownLines value to its settings word; shownLinesNamed searches through these same
// words, so the two directions can't drift apart.
QString shownLinesName(ShownLines lines)
{
    switch (lines) {
    case ShownLines::SungOnly:
        return QStringLiteral("original");
    case ShownLines::WithTranslation:
        return QStringLiteral("translation");
    case ShownLines::WithRomanization:
        return QStringLiteral("romanization");
    case ShownLines::All:
        return QStringLiteral("all");
    }
    return {};
}

std::optional<ShownLines> shownLinesNamed(QStringView name)
{
    for (ShownLines lines : {ShownLines::SungOnly, ShownLines::WithTranslation,
                             ShownLines::WithRomanization, ShownLines::All}) {
        // Letter case is ignored, so "ALL" reads as All; an empty or unknown name matches none and
        // leaves the default to the caller.
        if (name.compare(shownLinesName(lines), Qt::CaseInsensitive) == 0)
            return lines;
    }
    return std::nullopt;
}
