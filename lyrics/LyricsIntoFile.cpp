// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricsIntoFile.h"

#include "base/LocalPath.h"
#include "base/PathText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
QString words(const char* text)
{
    return QCoreApplication::translate("LyricsIntoFile", text);
}

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Copies the file's bytes into the open file to, and its mode and owner.
bool copyInto(int from, int to, const struct stat& info)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return false;
            done += put;
        }
    }
    // Its rights as they were; the owner too where the user may give it.
    if (::fchmod(to, info.st_mode & 07777) != 0)
        return false;
    if (::fchown(to, info.st_uid, info.st_gid) != 0) {
        // Not the owner's to give: the copy is the user's, as any file they write.
    }
    return ::fsync(to) == 0;
}

bool copyFile(const QByteArray& from, const QByteArray& to, const struct stat& info)
{
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const bool copied = out >= 0 && copyInto(in, out, info);
    ::close(in);
    if (out >= 0)
        ::close(out);
    if (!copied)
        ::unlink(to.constData());
    return copied;
}

void syncFolder(const QByteArray& folder)
{
    const int handle = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
}

// Copies a save cut short left beside the file (the program killed), named
// as only Orvel names them.
void dropLeftCopies(const QString& folder, const QString& name)
{
    const QString prefix = u'.' + name + QStringLiteral(".orvel-");
    for (const QString& entry : namesIn(folder)) {
        if (entry.startsWith(prefix) && entry.size() == prefix.size() + 6)
            ::unlink(pathBytes(folder + u'/' + entry).constData());
    }
}
} // namespace

QString LyricsIntoFile::refusal() const
{
    if (manyTracks)
        return words("it is an album image that holds many tracks: its tag is the whole album's");
    if (!canWriteLyricsTag(path)) {
        return words("Orvel writes lyrics into MP3, FLAC, Ogg Vorbis, Opus, M4A, WavPack and "
                     "Monkey's Audio files");
    }
    const QByteArray real = realPathBytes(path);
    struct stat info {
    };
    if (real.isEmpty() || ::stat(real.constData(), &info) != 0)
        return words("the file is gone");
    if (!S_ISREG(info.st_mode))
        return words("it is not a regular file");
    // Root passes every check of a right: the write bits decide as well.
    if ((info.st_mode & 0222) == 0 || ::access(real.constData(), W_OK) != 0)
        return words("the file is read-only");
    struct stat folder {
    };
    const QByteArray folderName = folderOfBytes(real);
    if (::stat(folderName.constData(), &folder) != 0 || (folder.st_mode & 0222) == 0 ||
        ::access(folderName.constData(), W_OK | X_OK) != 0)
        return words("its folder is read-only");
    if (!asRead || fileStamp(path) != asRead)
        return words("another program has changed the file since Orvel read it");
    return {};
}

bool LyricsIntoFile::save(QString* error, QString* keptAt) const
{
    const QString why = refusal();
    const auto fail = [&](const QString& reason) {
        if (error) {
            *error = QCoreApplication::translate("LyricsIntoFile",
                                                 "The lyrics were not saved into \"%1\": %2")
                         .arg(readablePath(path), reason);
        }
        return false;
    };
    if (!why.isEmpty())
        return fail(why);
    // The file itself, not a link to it: a rename over a link would put a
    // file in the link's place.
    const QByteArray real = realPathBytes(path);
    const QString realPath = pathFromBytes(real);
    const QString name = fileNamePart(realPath);
    const QByteArray folder = folderOfBytes(real);
    struct stat info {
    };
    if (::stat(real.constData(), &info) != 0)
        return fail(systemReason());
    dropLeftCopies(pathFromBytes(folder), name);

    // The copy, in the same folder: renamed over the file once written.
    QByteArray temporary = folder + '/' + pathBytes(u'.' + name) + ".orvel-XXXXXX";
    const int copy = ::mkstemp(temporary.data());
    if (copy < 0)
        return fail(systemReason());
    ::fcntl(copy, F_SETFD, FD_CLOEXEC);
    const int original = ::open(real.constData(), O_RDONLY | O_CLOEXEC);
    const bool copied = original >= 0 && copyInto(original, copy, info);
    const QString copyReason = systemReason();
    if (original >= 0)
        ::close(original);
    ::close(copy);
    const auto dropCopy = [&] { ::unlink(temporary.constData()); };
    if (!copied) {
        dropCopy();
        return fail(copyReason);
    }
    QString reason;
    if (!writeLyricsTag(pathFromBytes(temporary), realPath, text, lines, &reason)) {
        dropCopy();
        return fail(reason);
    }
    if (const int written = ::open(temporary.constData(), O_RDONLY | O_CLOEXEC); written >= 0) {
        ::fsync(written);
        ::close(written);
    }

    // The file as it was: a second name for it where the folder is on the
    // same disk, else a copy.
    const QString kept =
        keepFolder + u'/' +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-hhmmsszzz")) + u'-' +
        QString::number(info.st_ino) + u'/' + name;
    if (!QDir().mkpath(folderPart(kept))) {
        dropCopy();
        return fail(words("the folder that keeps the file as it was cannot be made"));
    }
    const QByteArray keptBytes = pathBytes(kept);
    if (::link(real.constData(), keptBytes.constData()) != 0 && !copyFile(real, keptBytes, info)) {
        const QString keepReason = systemReason();
        dropCopy();
        QDir(folderPart(kept)).removeRecursively();
        return fail(keepReason);
    }
    // Changed while the copy was written: the other program's change stays.
    if (fileStamp(path) != asRead) {
        dropCopy();
        QDir(folderPart(kept)).removeRecursively();
        return fail(words("another program has changed the file since Orvel read it"));
    }
    if (::rename(temporary.constData(), real.constData()) != 0) {
        const QString renameReason = systemReason();
        dropCopy();
        QDir(folderPart(kept)).removeRecursively();
        return fail(renameReason);
    }
    syncFolder(folder);
    if (keptAt)
        *keptAt = kept;
    return true;
}

QString replacedFilesFolder(const QString& lyricsCacheFolder)
{
    return lyricsCacheFolder + QStringLiteral("/replaced");
}

void dropReplacedFiles(const QString& folder)
{
    if (!folder.isEmpty() && QFileInfo::exists(folder))
        QDir(folder).removeRecursively();
}
