#include "FolderScan.h"

#include "base/AudioContainer.h"
#include "base/LocalPath.h"

QStringList audioFilesIn(const QString& folder)
{
    QStringList paths;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // Listed by bytes: a name that is not UTF-8 is still a song.
    for (const QString& name : namesIn(folder)) {
        if (hasAudioFileName(name) && isRegularFile(prefix + name))
            paths << prefix + name;
    }
    return paths;
}
