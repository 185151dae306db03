// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtomicFile.h"

#include "LocalPath.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool writeAll(int fd, const QByteArray& bytes, int* error)
{
    const char* at = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

// A new file beside target that no one else has: the system applies the
// user's umask to its permissions, as to any file the user makes.
int createBeside(const QByteArray& target, QByteArray* name)
{
    static std::atomic<unsigned> made{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name =
            target + ".new-" + QByteArray::number(::getpid()) + '-' + QByteArray::number(made++);
        const int fd = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

FileStamp stampOf(const struct stat& info)
{
    return {quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

// Renaming over a file needs no right to write it, and root passes every
// check of that right: the file's own write bits decide as well.
bool mayReplace(const QByteArray& target, const struct stat& info)
{
    if (::access(target.constData(), W_OK) != 0)
        return false;
    if (::geteuid() == 0 && (info.st_mode & 0222) == 0) {
        errno = EACCES;
        return false;
    }
    return true;
}

// Whether the file at target holds exactly bytes: read in full, never
// waiting on a pipe.
bool holds(const QByteArray& target, const QByteArray& bytes)
{
    const int fd = ::open(target.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    QByteArray found;
    char buffer[64 * 1024];
    ssize_t got = 0;
    while (found.size() <= bytes.size() &&
           ((got = ::read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))) {
        if (got > 0)
            found.append(buffer, got);
    }
    ::close(fd);
    return got == 0 && found == bytes;
}

Replaced write(const QString& path, const QByteArray& bytes, QString* reason, Links links,
               const FileStamp* expected, const QByteArray* expectedBytes)
{
    QByteArray target = pathBytes(path);
    const auto failed = [reason](int error) {
        if (reason)
            *reason = systemWords(error);
        return Replaced::Failed;
    };
    struct stat old {
    };
    bool replacing = false;
    if (links == Links::Follow) {
        if (const QByteArray real = realPathBytes(path); !real.isEmpty())
            target = real;
        replacing = ::stat(target.constData(), &old) == 0;
    } else {
        // A link is replaced like a file, its target never looked at.
        replacing = ::lstat(target.constData(), &old) == 0 && !S_ISLNK(old.st_mode);
    }
    if (replacing && !mayReplace(target, old))
        return failed(errno);
    QByteArray pattern;
    const int fd = createBeside(target, &pattern);
    if (fd < 0)
        return failed(errno);
    int error = 0;
    bool ok = writeAll(fd, bytes, &error);
    if (ok && replacing && ::fchmod(fd, old.st_mode & 07777) != 0)
        error = errno, ok = false;
    // The data must be on the disk before the name points at it, or a crash
    // right after the rename leaves an empty file.
    if (ok && ::fsync(fd) != 0)
        error = errno, ok = false;
    if (::close(fd) != 0 && ok)
        error = errno, ok = false;
    // Looked at last, so that a change made while the new file was written counts.
    struct stat now {
    };
    const bool changed = ok && expected &&
                         (::stat(target.constData(), &now) != 0 || stampOf(now) != *expected ||
                          (expectedBytes && !holds(target, *expectedBytes)));
    if (ok && !changed && ::rename(pattern.constData(), target.constData()) != 0)
        error = errno, ok = false;
    if (!ok || changed)
        ::unlink(pattern.constData());
    if (changed)
        return Replaced::Changed;
    return ok ? Replaced::Yes : failed(error);
}
} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* reason, Links links)
{
    return write(path, bytes, reason, links, nullptr, nullptr) == Replaced::Yes;
}

std::optional<FileStamp> fileStamp(const QString& path)
{
    struct stat info {
    };
    if (::stat(pathBytes(path).constData(), &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

Replaced replaceFileIfUnchanged(const QString& path, const QByteArray& bytes,
                                const FileStamp& expected, QString* reason,
                                const QByteArray* asRead)
{
    return write(path, bytes, reason, Links::Follow, &expected, asRead);
}
