// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpGet.h"

#include "base/ModuleLoader.h"

namespace
{
QStringList& givenFolders()
{
    // Built at the first call, so it is ready whenever either function below asks.
    static QStringList folders;
    return folders;
}
} // namespace

void setHttpModuleFolders(const QStringList& folders)
{
    // Replaces the whole list, and counts only for loads that come after it.
    givenFolders() = folders;
}

std::unique_ptr<HttpGet> loadHttpGet(QString* error)
{
    using Make = HttpGet* (*)();
    const auto make = reinterpret_cast<Make>(
        resolveFromModule(QStringLiteral("orvel-http"), "orvelNewHttpGet", givenFolders(), error));
    // The caller owns the object made.
    return make ? std::unique_ptr<HttpGet>(make()) : nullptr;
}
