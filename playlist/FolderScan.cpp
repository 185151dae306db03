#include "FolderScan.h"

#include <QDir>
#include <QDirIterator>

QStringList Mp3FilesIn(const QString& folder)
{
    QStringList paths;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    QDirIterator entries(folder, {QStringLiteral("*.mp3")}, QDir::Files | QDir::Hidden);
    while (entries.hasNext()) {
        entries.next();
        paths << prefix + entries.fileName();
    }
    return paths;
}
