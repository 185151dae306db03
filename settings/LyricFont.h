// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FontText.h"

#include <QColor>
#include <QFont>

// The screen colour of a stored colour: plain colours as they are, system
// colours from the application's palette, "none" and "default" as white.
QColor screenColor(StoredColor color);

// What the settings text says of a font, and a font changed to match a description.
FontDescription describeFont(const QFont& font, StoredColor color);
QFont fontFor(const FontDescription& description, QFont font);
