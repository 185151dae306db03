// SPDX-License-Identifier: GPL-3.0-or-later
#include "LocalPath.h"

#include "LegacyText.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <QUrl>

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{
// Carries file names between the system's bytes and QString, and asks the system about files by
// those names. pathFromBytes() stores a byte that is no valid UTF-8 as a lone surrogate and
// pathBytes() turns it back, so a name from namesIn() can go to stat, open or realpath even when
// it is not UTF-8. File URLs take the same way, percent-encoded. readablePath() leads out of this
// scheme: its result is for showing and may no longer name the file.
constexpr char16_t kFirstStray = 0xDC80; // carries byte 0x80; 0xDCFF carries 0xFF

// The stray byte at text[i]: a lone U+DC80..U+DCFF. The second half of a
// real character beyond U+FFFF can hold the same value (U+1F480, an emoji,
// ends in U+DC80): preceded by its first half, it is no stray byte.
bool isStrayAt(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    return c >= kFirstStray && c <= kFirstStray + 0x7F && !(i > 0 && text[i - 1].isHighSurrogate());
}

// The length of the valid UTF-8 sequence at bytes[at], or 0 when there is
// none (a stray byte). Overlong forms, surrogates and values past U+10FFFF
// are not valid.
int utf8SequenceAt(const QByteArray& bytes, qsizetype at)
{
    // char may be signed: without the cast, 0xE4 would compare as a negative number and pass for
    // ASCII below.
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    int length = 0;
    // low and high bound the second byte only; later bytes take the full range 0x80 to 0xBF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0, a second byte under 0xA0 would be an overlong form; after 0xED, one above
        // 0x9F would be a surrogate (U+D800 would be ED A0 80).
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // After 0xF0, a second byte under 0x90 would be overlong; after 0xF4, one above 0x8F would
        // pass U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name counts as stray; this test also keeps the reads
    // below inside the array.
    if (at + length > bytes.size())
        return 0;
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    }
    return length;
}

bool statPath(const QString& path, struct stat* info)
{
    return !path.isEmpty() && ::stat(pathBytes(path).constData(), info) == 0;
}
} // namespace

QString pathFromBytes(const QByteArray& bytes)
{
    // Stateless, so that a sequence cut off at the end is an error at once instead of being held
    // back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString valid = utf8.decode(bytes);
    if (!utf8.hasError())
        return valid; // the usual case, at once
    QString path;
    path.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        const int length = utf8SequenceAt(bytes, at);
        if (length == 0) {
            // A Latin-1 "é", byte 0xE9, becomes 0xDC80 + 0x69 = U+DCE9. ASCII bytes do not get
            // here, as their length is 1, so the subtraction cannot go below zero.
            path += QChar(char16_t(kFirstStray + (static_cast<unsigned char>(bytes[at]) - 0x80)));
            // Only one byte is passed over, so a valid character right behind it is still read as
            // UTF-8.
            ++at;
            continue;
        }
        path += QString::fromUtf8(bytes.constData() + at, length);
        at += length;
    }
    return path;
}

QByteArray pathBytes(const QString& path)
{
    if (!hasStrayBytes(path))
        return path.toUtf8();
    QByteArray bytes;
    // UTF-8 needs at most three bytes for one UTF-16 unit; a surrogate pair takes four for its
    // two.
    bytes.reserve(path.size() * 3);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isStrayAt(path, i))
            continue;
        // toUtf8() cannot give a lone surrogate its byte back, so the text between stray bytes is
        // encoded in runs and each stray byte is added by hand.
        bytes += QStringView(path).mid(runStart, i - runStart).toUtf8();
        // The reverse of pathFromBytes(): U+DCE9 gives 0x69 + 0x80 = 0xE9.
        bytes += char(path[i].unicode() - kFirstStray + 0x80);
        runStart = i + 1;
    }
    bytes += QStringView(path).mid(runStart).toUtf8();
    return bytes;
}

bool hasStrayBytes(const QString& path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (isStrayAt(path, i))
            return true;
    }
    return false;
}

QString readablePath(const QString& path)
{
    if (!hasStrayBytes(path))
        return path;
    // Each name is decoded by itself, since a folder and a file in it may have been written in
    // different encodings.
    QStringList names = path.split(QLatin1Char('/'));
    for (QString& name : names) {
        if (hasStrayBytes(name))
            name = decodeLegacyText(pathBytes(name));
    }
    return names.join(QLatin1Char('/'));
}

QString fileUrlFor(const QString& path)
{
    // The encoded text is pure ASCII, so fromLatin1() loses nothing. Slashes stay as they are; a
    // stray byte 0xE9 becomes "%E9".
    return QStringLiteral("file://") + QString::fromLatin1(pathBytes(path).toPercentEncoding("/"));
}

namespace
{
QString localHostName()
{
    // Zero-filled and offered one byte short, so that the name ends in a NUL even when the system
    // cuts it.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return QString::fromLocal8Bit(name);
}
} // namespace

// Undoes the percent-encoding into bytes rather than text, so "%E9", which is no UTF-8 by itself,
// comes back as a stray byte instead of a replacement character.
QString pathFromFileUrl(const QString& url)
{
    const QUrl parsed(url);
    if (!parsed.isValid() || !parsed.isLocalFile())
        return {};
    // A URL naming another machine names a file there, not the one with the
    // same path here.
    const QString host = parsed.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0 &&
        host.compare(localHostName(), Qt::CaseInsensitive) != 0)
        return {};
    // Only an absolute path names a file: "file:song.mp3" would name one in
    // whatever folder the player was started from.
    const QByteArray path =
        QByteArray::fromPercentEncoding(parsed.path(QUrl::FullyEncoded).toLatin1());
    return path.startsWith('/') ? pathFromBytes(path) : QString();
}

QStringList namesIn(const QString& folder)
{
    QStringList names;
    DIR* listing = ::opendir(pathBytes(folder).constData());
    if (!listing)
        return names;
    // readdir() returns null at the end and on an error alike; either way the names read so far
    // are returned.
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names << pathFromBytes(QByteArray(entry->d_name));
    }
    ::closedir(listing);
    return names;
}

QByteArray realPathBytes(const QString& path)
{
    QByteArray real;
    // Given null, realpath() allocates the result itself, so it must be freed here.
    if (char* resolved = ::realpath(pathBytes(path).constData(), nullptr)) {
        real = resolved;
        std::free(resolved);
    }
    return real;
}

bool liesWithin(const QString& path, const QString& folder)
{
    const QByteArray real = realPathBytes(path);
    QByteArray within = realPathBytes(folder);
    // Needed before the slash is added: an unresolved folder would otherwise become "/" and hold
    // every path.
    if (real.isEmpty() || within.isEmpty())
        return false;
    // With the slash, "/music2/a.mp3" does not count as inside "/music", and neither does "/music"
    // itself. The root already ends in one.
    if (!within.endsWith('/'))
        within += '/';
    return real.startsWith(within);
}

bool isRegularFile(const QString& path)
{
    struct stat info {
    };
    return statPath(path, &info) && S_ISREG(info.st_mode);
}

bool isFolder(const QString& path)
{
    struct stat info {
    };
    return statPath(path, &info) && S_ISDIR(info.st_mode);
}

bool folderIdentity(const QString& path, FolderIdentity* identity)
{
    struct stat info {
    };
    // On failure *identity keeps what it held.
    if (!statPath(path, &info) || !S_ISDIR(info.st_mode))
        return false;
    *identity = FolderIdentity{quint64(info.st_dev), quint64(info.st_ino)};
    return true;
}

qint64 fileSize(const QString& path)
{
    struct stat info {
    };
    return statPath(path, &info) ? qint64(info.st_size) : -1;
}

bool openForReading(QFile& file, const QString& path, QString* reason)
{
    // With O_NONBLOCK, opening a pipe that has no writer returns at once. O_CLOEXEC keeps the
    // descriptor from programs started later.
    const int descriptor = ::open(pathBytes(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        if (reason)
            *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat info {
    };
    // Tests the opened descriptor, not the path, so the file checked is the one read even if the
    // name changes hands meanwhile. Once file.open() succeeds, file owns the descriptor; otherwise
    // it is closed below.
    if (::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) &&
        file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(descriptor);
    if (reason)
        *reason = QCoreApplication::translate("LocalPath", "It is not a regular file.");
    return false;
}

QByteArray folderOfBytes(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // Works on the text alone and follows no link: "/a/b.mp3" gives "/a".
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}
