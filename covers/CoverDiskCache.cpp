// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoverDiskCache.h"

#include "CoverImage.h"
#include "base/AtomicFile.h"
#include "base/LocalPath.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{
// Keeps cover pictures on disk under names built from a hash, so that finding one is only a matter
// of opening a path. The picture's own bytes go straight into the folder through pictureFile;
// decoded images go into a subfolder per size through keepScaled and come back through scaled,
// both taking their path from scaledBase. No index is held in memory, so a file that is missing or
// does not decode simply counts as not kept.
bool isOpaque(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return true;
    // Unpremultiplied 32-bit pixels, so that each scan line can be read as QRgb whatever format
    // the image came in.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(line[x]) < 255)
                return false;
        }
    }
    return true;
}
} // namespace

QString CoverDiskCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/orvel/covers");
}

QString CoverDiskCache::hashOf(const QByteArray& bytes)
{
    // 32 hex digits are the first 16 bytes of the digest.
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(32));
}

QString CoverDiskCache::pictureFile(const QString& hash, const QByteArray& bytes) const
{
    const QString suffix = coverSuffix(bytes);
    const QString path =
        folder_ + u'/' + hash + u'.' + (suffix.isEmpty() ? QStringLiteral("img") : suffix);
    // The name already carries the hash, so an equal size is taken to mean the same contents
    // without reading them back; a copy of another size is written anew.
    if (isRegularFile(path) && fileSize(path) == bytes.size())
        return path;
    if (!QDir().mkpath(folder_) || !writeFileAtomically(path, bytes, nullptr, Links::Replace))
        return {};
    return path;
}

QString CoverDiskCache::scaledBase(const QString& hash, int side, bool blurred) const
{
    // Side 96 blurred gives <folder>/96b/<hash>, side 96 plain <folder>/96/<hash>; the caller adds
    // the suffix.
    return folder_ + u'/' + QString::number(side) + (blurred ? QStringLiteral("b") : QString()) +
           u'/' + hash;
}

QImage CoverDiskCache::scaled(const QString& hash, int side, bool blurred) const
{
    const QString base = scaledBase(hash, side, blurred);
    for (const char* suffix : {".jpg", ".png"}) {
        QFile file;
        if (!openForReading(file, base + QLatin1String(suffix)))
            continue;
        // Read as any picture is: the folder is the user's to change.
        const QImage image = decodeCover(file.read(4 * 1024 * 1024), side);
        if (!image.isNull())
            return image;
    }
    return {};
}

void CoverDiskCache::keepScaled(const QString& hash, int side, bool blurred,
                                const QImage& image) const
{
    const QString base = scaledBase(hash, side, blurred);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG cannot hold transparency, so one pixel with alpha below 255 is enough to choose PNG. 90
    // is the JPEG quality; -1 leaves PNG at its default.
    const bool opaque = isOpaque(image);
    const char* format = opaque ? "JPG" : "PNG";
    if (!image.save(&buffer, format, opaque ? 90 : -1))
        return;
    if (QDir().mkpath(QFileInfo(base).path()))
        writeFileAtomically(base + (opaque ? QStringLiteral(".jpg") : QStringLiteral(".png")),
                            bytes, nullptr, Links::Replace);
}
