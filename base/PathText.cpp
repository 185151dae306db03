#include "PathText.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace
{
qsizetype LastSeparator(const QString& path)
{
    return path.lastIndexOf(QLatin1Char('/'));
}

qsizetype ExtensionStart(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > LastSeparator(path) ? dot : -1;
}
} // namespace

QString FileNamePart(const QString& path)
{
    return path.mid(LastSeparator(path) + 1);
}

QString FileExtension(const QString& path)
{
    const qsizetype start = ExtensionStart(path);
    return start < 0 ? QString() : path.mid(start);
}

QString StripExtension(const QString& path)
{
    const qsizetype start = ExtensionStart(path);
    return start < 0 ? path : path.left(start);
}

bool PathExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool FolderHasFileMatching(const QString& folder, const QString& pattern)
{
    // QDir's name filters ignore letter case unless told otherwise.
    QDirIterator entries(folder, {pattern}, QDir::Files | QDir::Hidden);
    return entries.hasNext();
}
