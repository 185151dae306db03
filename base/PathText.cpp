#include "PathText.h"

#include "LocalPath.h"

#include <QRegularExpression>

#include <algorithm>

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

QString TrackTitle(const QString& path)
{
    return ReadablePath(StripExtension(FileNamePart(path)));
}

bool PathExists(const QString& path)
{
    return IsRegularFile(path);
}

bool FolderHasFileMatching(const QString& folder, const QString& pattern)
{
    const QRegularExpression whole = QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive);
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const QStringList names = NamesIn(folder);
    return std::any_of(names.begin(), names.end(), [&](const QString& name) {
        return whole.match(name).hasMatch() && IsRegularFile(prefix + name);
    });
}
