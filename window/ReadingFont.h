// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

// The font a romanized line is drawn in: the lyric font where it draws the
// tone marks of pinyin (ǎ ǐ ǒ ǔ), else a Latin font that does before it.
// Some CJK fonts list those letters and draw nothing for them.
QFont readingFont(const QFont& lyricFont);
