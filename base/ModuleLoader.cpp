// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModuleLoader.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QMutex>

#include <algorithm>
#include <memory>

// Finds a function in a module loaded on demand, trying the folders in order until one resolves
// it. Reasons for failure are gathered on the way and reach *error, which must not be null then,
// only when no folder has the function. One lock covers the search and the shared list of held
// libraries.
QFunctionPointer resolveFromModule(const QString& name, const char* symbol,
                                   const QStringList& folders, QString* error)
{
    static QMutex mutex;
    // Qt frees its record of a loaded library at exit only while a QLibrary
    // holds it: each one that loaded is held here.
    static auto* const kept = new QList<QLibrary*>;
    QMutexLocker lock(&mutex);
    const QString program = QCoreApplication::applicationDirPath();
    const QStringList where =
        !folders.isEmpty()
            ? folders
            : QStringList{program, program + QStringLiteral("/" ORVEL_MODULE_FROM_PROGRAM)};
    QStringList reasons;
    for (const QString& folder : where) {
        auto module = std::make_unique<QLibrary>(folder + u'/' + name);
        if (const QFunctionPointer function = module->resolve(symbol)) {
            // Repeated lookups must not grow the list. A QLibrary that is not kept is destroyed on
            // return, which does not unload the module.
            const bool held = std::any_of(kept->begin(), kept->end(), [&](const QLibrary* lib) {
                return lib->fileName() == module->fileName();
            });
            if (!held)
                kept->append(module.release());
            return function;
        }
        reasons << module->errorString();
    }
    *error = reasons.join(QStringLiteral("; "));
    return nullptr;
}
