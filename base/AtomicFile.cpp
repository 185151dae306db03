#include "AtomicFile.h"

#include "LocalPath.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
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
} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* reason)
{
    QByteArray target = pathBytes(path);
    // A link is followed: the file it names is the one replaced.
    if (char* real = ::realpath(target.constData(), nullptr)) {
        target = real;
        std::free(real);
    }
    // Renaming over a file needs no right to write it: a file the user made
    // read-only stays as it is.
    if (::access(target.constData(), F_OK) == 0 && ::access(target.constData(), W_OK) != 0) {
        if (reason)
            *reason = systemWords(errno);
        return false;
    }
    QByteArray pattern;
    const int fd = createBeside(target, &pattern);
    if (fd < 0) {
        if (reason)
            *reason = systemWords(errno);
        return false;
    }
    struct stat old {
    };
    int error = 0;
    bool ok = writeAll(fd, bytes, &error);
    if (ok && ::stat(target.constData(), &old) == 0 && ::fchmod(fd, old.st_mode & 07777) != 0)
        error = errno, ok = false;
    // The data must be on the disk before the name points at it, or a crash
    // right after the rename leaves an empty file.
    if (ok && ::fsync(fd) != 0)
        error = errno, ok = false;
    if (::close(fd) != 0 && ok)
        error = errno, ok = false;
    if (ok && ::rename(pattern.constData(), target.constData()) != 0)
        error = errno, ok = false;
    if (!ok) {
        ::unlink(pattern.constData());
        if (reason)
            *reason = systemWords(error);
    }
    return ok;
}
