// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoverFiles.h"

#include "base/LocalPath.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#include <sys/stat.h>

namespace
{
// Picks the picture files in an album's folder that may serve as its cover. coverFoldersOf turns a
// track's path into the folders to look in, and picturesBeside lists one such folder, ranks the
// names it knows and returns paths without opening a picture. The order within these two arrays is
// the order of preference, so moving an entry changes which cover wins.
const char* const kNames[] = {"cover", "folder", "front", "album", "albumart"};
const char* const kSuffixes[] = {"jpg", "jpeg", "png", "webp"};

bool isPictureSuffix(const QString& suffix)
{
    for (const char* known : kSuffixes) {
        if (suffix.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A regular file, and where it is a link, one that stays in the music.
bool isReadablePicture(const QString& path, const QString& folder, const QStringList& within)
{
    struct stat link {
    };
    // lstat describes the entry itself and not what it points to, which is how a link is told from
    // a plain file here.
    if (::lstat(pathBytes(path).constData(), &link) != 0)
        return false;
    if (S_ISLNK(link.st_mode)) {
        const QStringList roots = within.isEmpty() ? QStringList{folder} : within;
        bool inside = false;
        for (const QString& root : roots)
            inside = inside || liesWithin(path, root);
        if (!inside)
            return false;
    }
    return isRegularFile(path);
}

struct Picture {
    QString path;
    int rank = 0; // its place among kNames and kSuffixes; -1: another name
};
} // namespace

bool isDiscFolderName(const QString& name)
{
    // Up to three digits, then the end or a non-digit: "CD12 Live" matches, while "cd1234" and
    // "Discography" do not.
    static const QRegularExpression disc(
        QStringLiteral("^(cd|disc|disk)\\s*[-_.]?\\s*\\d{1,3}(\\D.*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return disc.match(name.trimmed()).hasMatch();
}

QStringList coverFoldersOf(const QString& trackPath)
{
    const QFileInfo track(trackPath);
    QStringList folders{track.path()};
    // /m/Album/CD1/a.flac gives /m/Album/CD1, then /m/Album. cdUp moves only a temporary QDir, so
    // it serves as a test that there is a folder above; the path is worked out separately.
    if (isDiscFolderName(track.dir().dirName()) && track.dir().cdUp())
        folders << QFileInfo(track.path()).path();
    return folders;
}

QStringList picturesBeside(const QString& folder, const QStringList& within)
{
    std::vector<Picture> pictures;
    for (const QString& name : namesIn(folder)) {
        const qsizetype dot = name.lastIndexOf(u'.');
        // Turns away names without a dot (-1) and names that are nothing but a suffix, such as
        // ".jpg" (0).
        if (dot <= 0 || !isPictureSuffix(name.mid(dot + 1)))
            continue;
        const QString base = name.left(dot);
        const QString suffix = name.mid(dot + 1);
        int rank = -1;
        for (int n = 0; n < int(std::size(kNames)) && rank < 0; ++n) {
            if (base.compare(QLatin1String(kNames[n]), Qt::CaseInsensitive) != 0)
                continue;
            for (int s = 0; s < int(std::size(kSuffixes)); ++s) {
                // The name weighs more than the suffix: "cover.webp" is 0 * 4 + 3 = 3 and
                // "folder.png" is 1 * 4 + 2 = 6, so a cover in the last format still comes before
                // a folder in the first.
                if (suffix.compare(QLatin1String(kSuffixes[s]), Qt::CaseInsensitive) == 0)
                    rank = n * int(std::size(kSuffixes)) + s;
            }
        }
        const QString path = folder + u'/' + name;
        if (isReadablePicture(path, folder, within))
            pictures.push_back({path, rank});
    }
    std::vector<Picture> named;
    for (const Picture& picture : pictures) {
        if (picture.rank >= 0)
            named.push_back(picture);
    }
    // Two names of one rank ("Cover.jpg" and "cover.JPG"): by their bytes,
    // whatever order the disk lists them in.
    std::sort(named.begin(), named.end(), [](const Picture& a, const Picture& b) {
        return a.rank != b.rank ? a.rank < b.rank : pathBytes(a.path) < pathBytes(b.path);
    });
    QStringList found;
    for (const Picture& picture : named)
        found << picture.path;
    // Only pictures that passed isReadablePicture are counted. With two or more under other names
    // there is no telling which is the cover, so none is returned.
    if (found.isEmpty() && pictures.size() == 1)
        found << pictures.front().path;
    return found;
}
