#include "FolderScan.h"

#include "base/LocalPath.h"

QStringList mp3FilesIn(const QString& folder)
{
    QStringList paths;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // Listed by bytes: a name that is not UTF-8 is still a song.
    for (const QString& name : namesIn(folder)) {
        if (name.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive) &&
            isRegularFile(prefix + name))
            paths << prefix + name;
    }
    return paths;
}
