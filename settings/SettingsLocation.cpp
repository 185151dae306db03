// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsLocation.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace
{
bool writable(const QString& path)
{
    return access(QFile::encodeName(path).constData(), W_OK) == 0;
}
} // namespace

QString settingsFilePath(const QString& programFolder, const QString& configFolder)
{
    // An installed copy: the program's folder is shared by every user.
    if (QFileInfo::exists(programFolder + QStringLiteral("/../share/applications/orvel.desktop")))
        return configFolder + QStringLiteral("/Orvel.ini");
    const QString beside = programFolder + QStringLiteral("/Orvel.ini");
    const QFileInfo file(beside);
    // Either is enough: a writable folder counts even when the file is missing or read-only.
    if ((file.isFile() && writable(beside)) ||
        (QFileInfo(programFolder).isDir() && writable(programFolder)))
        return beside;
    return configFolder + QStringLiteral("/Orvel.ini");
}

QString stateFolderPath()
{
    // Only an absolute path counts, as the base directory rules say.
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    const QString base =
        state.startsWith(u'/') ? state : QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/orvel");
}
