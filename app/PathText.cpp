/*
 * Cuts paths at their last slash and dot as plain text; only PathExists looks at the disk.
 */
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
    // A dot in a folder name does not count: in "/a.b/song" the dot is at 2 and the slash at 4, so
    // the result is -1.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > LastSeparator(path) ? dot : -1;
}

bool HasWildcard(const QString& name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}
} // namespace

QString FileNamePart(const QString& path)
{
    // Without a slash the index is -1, so the cut starts at 0.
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
    if (path.isEmpty())
        return false;
    const QString pattern = FileNamePart(path);
    if (!HasWildcard(pattern))
        return QFileInfo(path).isFile();

    const qsizetype separator = LastSeparator(path);
    const QString folder = separator < 0 ? QStringLiteral(".") : path.left(separator + 1);
    // QDir's name filters ignore letter case unless told otherwise.
    QDirIterator entries(folder, {pattern}, QDir::Files | QDir::Hidden);
    return entries.hasNext();
}
