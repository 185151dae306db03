#include "SettingsLocation.h"

#include <QFileInfo>

#include <unistd.h>

namespace
{
bool Writable(const QString& path)
{
    return access(QFile::encodeName(path).constData(), W_OK) == 0;
}
} // namespace

QString SettingsFilePath(const QString& programFolder, const QString& configFolder)
{
    // An installed copy: the program's folder is shared by every user.
    if (QFileInfo::exists(programFolder + QStringLiteral("/../share/applications/orvel.desktop")))
        return configFolder + QStringLiteral("/Orvel.ini");
    const QString beside = programFolder + QStringLiteral("/Orvel.ini");
    const QFileInfo file(beside);
    if ((file.isFile() && Writable(beside)) ||
        (QFileInfo(programFolder).isDir() && Writable(programFolder)))
        return beside;
    return configFolder + QStringLiteral("/Orvel.ini");
}
