// SPDX-License-Identifier: GPL-3.0-or-later
#include "PathText.h"

#include "LocalPath.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace
{
// Cuts paths into parts as plain text, and tests for files on disk. The cuts rest on two
// positions, the last slash and the last dot after it, so folderPart() and fileNamePart() join up
// to the whole path again, as do stripExtension() and fileExtension(). For showing, trackTitle()
// makes the name readable as its last step; the disk tests use the path unchanged.
qsizetype lastSeparator(const QString& path)
{
    return path.lastIndexOf(QLatin1Char('/'));
}

qsizetype extensionStart(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // A dot in a folder's name does not count: "/a.b/song" has no extension. Without a dot, -1 is
    // never greater than the separator's position, so the result is -1.
    return dot > lastSeparator(path) ? dot : -1;
}
} // namespace

QString folderPart(const QString& path)
{
    // "/music/a.mp3" has 12 characters and its name 5, which leaves the 7 of "/music/".
    return path.left(path.size() - fileNamePart(path).size());
}

QString fileNamePart(const QString& path)
{
    return path.mid(lastSeparator(path) + 1);
}

QString fileExtension(const QString& path)
{
    const qsizetype start = extensionStart(path);
    return start < 0 ? QString() : path.mid(start);
}

QString stripExtension(const QString& path)
{
    const qsizetype start = extensionStart(path);
    return start < 0 ? path : path.left(start);
}

QString trackTitle(const QString& path)
{
    return readablePath(stripExtension(fileNamePart(path)));
}

QString withFileNamesOnly(const QString& message)
{
    // The part before the slash is greedy, so the group holds only the last name: "/music/a.mp3"
    // in quotes becomes "a.mp3". Quoted text without a slash does not match and stays.
    static const QRegularExpression quoted(
        QStringLiteral("\"[^\"\\n]*/([^\"/\\n]+)\"|「[^」\\n]*/([^」/\\n]+)」"));
    QString shown;
    qsizetype from = 0;
    for (auto it = quoted.globalMatch(message); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        shown += QStringView(message).mid(from, match.capturedStart() - from);
        // Each group needs at least one character, so an empty first group means that the corner
        // brackets matched.
        shown += match.capturedLength(1) > 0 ? u'"' + match.captured(1) + u'"'
                                             : u'「' + match.captured(2) + u'」';
        from = match.capturedEnd();
    }
    return shown + message.mid(from);
}

bool pathExists(const QString& path)
{
    return isRegularFile(path);
}

bool folderHasFileMatching(const QString& folder, const QString& patterns)
{
    std::vector<QRegularExpression> wholes;
    // fromWildcard() anchors the pattern to the whole name: "*.mp3" does not match "a.mp3.part".
    // With no patterns the answer is false.
    for (const QString& pattern : patterns.split(u' ', Qt::SkipEmptyParts))
        wholes.push_back(QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive));
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const QStringList names = namesIn(folder);
    return std::any_of(names.begin(), names.end(), [&](const QString& name) {
        // A name in a legacy encoding carries its stray bytes as lone
        // surrogates, which no pattern matches: matched with those as
        // U+FFFD, as any character is, and opened by its own name.
        QString matched = name;
        for (qsizetype i = 0; i < matched.size(); ++i) {
            if (matched[i].isHighSurrogate() && i + 1 < matched.size() &&
                matched[i + 1].isLowSurrogate())
                ++i; // a character beyond the first plane
            else if (matched[i].isSurrogate())
                matched[i] = QChar::ReplacementCharacter;
        }
        // The patterns come first, so the disk is asked only about names that match.
        return std::any_of(wholes.begin(), wholes.end(),
                           [&](const QRegularExpression& whole) {
                               return whole.match(matched).hasMatch();
                           }) &&
               isRegularFile(prefix + name);
    });
}
