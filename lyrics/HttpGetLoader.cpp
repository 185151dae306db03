#include "HttpGet.h"

#include <QCoreApplication>
#include <QLibrary>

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
    for (const QString& folder : folders) {
        // Stays loaded: what it made may outlive any one QLibrary.
        QLibrary module(folder + QStringLiteral("/orvel-http"));
        using Make = HttpGet* (*)();
        if (const auto make = reinterpret_cast<Make>(module.resolve("orvelNewHttpGet")))
            return std::unique_ptr<HttpGet>(make());
        reasons << module.errorString();
    }
    *error = reasons.join(QStringLiteral("; "));
    return nullptr;
}
