// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;
class QLocale;

// Traditional Chinese for Taiwan and Hong Kong; English, the language the
// program is written in, for every other locale.
bool wantsTraditionalChinese(const QLocale& locale);

// Installs the program's translation for locale, and Qt's own for its
// dialogs (font dialog, message boxes) in the same language, so that no
// screen mixes two. English needs none.
void installTranslations(QCoreApplication& application, const QLocale& locale);
