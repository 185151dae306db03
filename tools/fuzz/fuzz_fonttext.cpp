// SPDX-License-Identifier: GPL-3.0-or-later
// The font description text: whatever a text gives, written and read again,
// gives the same description.
#include "settings/FontText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    FontDescription font;
    textToFont(text, font, true);
    // Family names hold no comma in this format (it ends the name).
    if (font.name.contains(QLatin1Char(',')))
        return 0;
    FontDescription back;
    textToFont(fontToText(font, true), back, true);
    if (back.name != font.name || back.size != font.size || back.bold != font.bold ||
        back.italic != font.italic || back.underline != font.underline ||
        back.strikeOut != font.strikeOut || back.color != font.color)
        std::abort();
    return 0;
}
