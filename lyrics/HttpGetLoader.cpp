#include "HttpGet.h"

#include <QCoreApplication>
#include <QLibrary>

#include <algorithm>

namespace
{
QStringList& givenFolders()
{
    static QStringList folders;
    return folders;
}
} // namespace

void setHttpModuleFolders(const QStringList& folders)
{
    givenFolders() = folders;
}

std::unique_ptr<HttpGet> loadHttpGet(QString* error)
{
    const QStringList folders =
        !givenFolders().isEmpty() ? givenFolders()
                                  : QStringList{QCoreApplication::applicationDirPath(),
                                                QCoreApplication::applicationDirPath() +
                                                    QStringLiteral("/" ORVEL_MODULE_FROM_PROGRAM)};
    QStringList reasons;
    // A module that loaded stays loaded, and its QLibrary with it, for the
    // program's life: what it made may outlive any one lookup, and Qt frees
    // its record of a loaded library at exit only while a QLibrary holds it.
    static auto* const kept = new QList<QLibrary*>;
    for (const QString& folder : folders) {
        auto module = std::make_unique<QLibrary>(folder + QStringLiteral("/orvel-http"));
        using Make = HttpGet* (*)();
        if (const auto make = reinterpret_cast<Make>(module->resolve("orvelNewHttpGet"))) {
            const bool held = std::any_of(kept->begin(), kept->end(), [&](const QLibrary* lib) {
                return lib->fileName() == module->fileName();
            });
            if (!held)
                kept->append(module.release());
            return std::unique_ptr<HttpGet>(make());
        }
        reasons << module->errorString();
    }
    *error = reasons.join(QStringLiteral("; "));
    return nullptr;
}
