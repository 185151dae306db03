#include "AtomicFile.h"

#include "LocalPath.h"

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

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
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
    QByteArray pattern = target + ".XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        if (reason)
            *reason = systemWords(errno);
        return false;
    }
    struct stat old {
    };
    const mode_t mode =
        ::stat(target.constData(), &old) == 0 ? old.st_mode & 07777 : 0666 & ~currentUmask();
    int error = 0;
    bool ok = writeAll(fd, bytes, &error);
    if (ok && ::fchmod(fd, mode) != 0)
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
