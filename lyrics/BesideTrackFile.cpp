// SPDX-License-Identifier: GPL-3.0-or-later
#include "BesideTrackFile.h"

#include "base/LocalPath.h"

#include <QCoreApplication>

#include <ctime>
#include <sys/stat.h>

namespace
{
QString words(const char* text)
{
    return QCoreApplication::translate("BesideTrackFile", text);
}

bool recentlyChanged(const struct stat& info)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 ageMs = (qint64(now.tv_sec) - qint64(info.st_mtim.tv_sec)) * 1000 +
                         (qint64(now.tv_nsec) - qint64(info.st_mtim.tv_nsec)) / 1000000;
    // A time ahead of the clock by more than that is a clock's fault, not a
    // writer at work.
    return ageMs > -BesideTrackWrite::kQuietMs && ageMs < BesideTrackWrite::kQuietMs;
}
} // namespace

BesideTrackWrite mayWriteBesideTrack(const QString& path, const std::optional<FileStamp>& ownWrite)
{
    using Verdict = BesideTrackWrite::Verdict;
    const QByteArray name = pathBytes(path);
    const QByteArray folder = folderOfBytes(name);
    struct stat info {
    };
    const bool exists = ::lstat(name.constData(), &info) == 0;
    if (exists && S_ISLNK(info.st_mode)) {
        const QByteArray target = realPathBytes(path);
        if (target.isEmpty() || folderOfBytes(target) != realPathBytes(pathFromBytes(folder)))
            return {Verdict::NotHere, words("it is a link to a file in another folder")};
        if (::stat(name.constData(), &info) != 0)
            return {Verdict::NotHere, words("it is a link to a file in another folder")};
    }
    if (exists && !S_ISREG(info.st_mode))
        return {Verdict::NotHere, words("it is not a regular file")};
    // Renaming into a folder needs the right to write it, and root passes
    // every check of that right: the folder's own write bits decide as well.
    struct stat folderInfo {
    };
    if (::stat(folder.constData(), &folderInfo) == 0 && (folderInfo.st_mode & 0222) == 0)
        return {Verdict::NotHere, words("its folder is read-only")};
    if (exists && recentlyChanged(info) && (!ownWrite || fileStamp(path) != ownWrite))
        return {Verdict::BeingWritten, words("another program is writing it")};
    return {};
}
