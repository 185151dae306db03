// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Translations.h"

#include <QCoreApplication>
#include <QLocale>

// The program's and Qt's translations for the locale the test runs under
// (CTest runs the window's tests under zh_TW, and the language test under
// both), installed once per process as the program does at start.
inline void useTheUsersLanguage()
{
    static const bool installed = [] {
        installTranslations(*QCoreApplication::instance(), QLocale::system());
        return true;
    }();
    (void)installed;
}
