// SPDX-License-Identifier: GPL-3.0-or-later
#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Chooses between two sets of translations by the locale and installs them as translators owned by
// the application. Chinese counts as traditional by territory or by script: Hong Kong passes on
// territory alone, mainland China in simplified script fails both tests and gets the English
// texts.
bool wantsTraditionalChinese(const QLocale& locale)
{
    return locale.language() == QLocale::Chinese &&
           (locale.territory() == QLocale::Taiwan || locale.territory() == QLocale::HongKong ||
            locale.script() == QLocale::TraditionalChineseScript);
}

void installTranslations(QCoreApplication& application, const QLocale& locale)
{
    if (!wantsTraditionalChinese(locale)) {
        // The English texts are the source; this gives their plural forms
        // ("1 second", "90 seconds").
        auto* plurals = new QTranslator(&application);
        if (plurals->load(QStringLiteral(":/i18n/orvel_en.qm")))
            QCoreApplication::installTranslator(plurals);
        return;
    }
    // Fixed to Taiwan whatever locale was passed, so a Hong Kong user gets the same Qt texts.
    const QLocale chinese(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
    auto* own = new QTranslator(&application);
    if (own->load(QStringLiteral(":/i18n/orvel_zh_TW.qm")))
        QCoreApplication::installTranslator(own);
    // Loaded apart from the program's own, so either one still works when the other is not found.
    auto* qt = new QTranslator(&application);
    if (qt->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
}
