// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pictures.h"

#include <QBitmap>
#include <QHash>
#include <QImageReader>

namespace
{
// Read as PNG, the format they are in: left to guess, Qt first loads every
// image format plugin it has to ask each (a fifth of a megabyte resident).
QImage pngPicture(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// Cuts a strip of N pictures lying side by side, each width pixels wide and as high as the strip:
// picture 2 of the keys starts at x = 66. The order in the strip is the order in the array.
template <size_t N> std::array<QPixmap, N> Slices(const QString& path, int width)
{
    const QPixmap strip = QPixmap::fromImage(pngPicture(path));
    std::array<QPixmap, N> pictures;
    for (size_t i = 0; i < N; ++i)
        pictures[i] = strip.copy(int(i) * width, 0, width, strip.height());
    return pictures;
}
} // namespace

QImage skinPicture()
{
    return pngPicture(QStringLiteral(":/skin.png")).convertToFormat(QImage::Format_RGB32);
}

const QImage& blankCoverPicture()
{
    // Read at the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const QImage blank = pngPicture(QStringLiteral(":/cover_blank.png"));
    return blank;
}

QImage blankCoverPicture(int side)
{
    // One entry per side asked for, never dropped. The table has no lock, so calls must come from
    // one thread.
    static QHash<int, QImage> scaled;
    auto found = scaled.find(side);
    if (found == scaled.end())
        found = scaled.insert(side, blankCoverPicture().scaled(side, side, Qt::KeepAspectRatio,
                                                               Qt::SmoothTransformation));
    return *found;
}

QPixmap withTransparentColor(const QImage& picture)
{
    QPixmap pixmap = QPixmap::fromImage(picture);
    // The key is read from the picture itself. Only pixels of exactly this colour become
    // transparent; a slightly different shade stays visible.
    const QRgb key = picture.pixel(0, picture.height() - 1);
    pixmap.setMask(QBitmap::fromImage(picture.createMaskFromColor(key, Qt::MaskInColor)));
    return pixmap;
}

QPixmap glyphPicture(const char* fileName)
{
    return withTransparentColor(pngPicture(QStringLiteral(":/") + QString::fromLatin1(fileName)));
}

std::array<QPixmap, 8> keyPictures(bool hot)
{
    return Slices<8>(hot ? QStringLiteral(":/keys_hot.png") : QStringLiteral(":/keys_rest.png"),
                     33);
}

std::array<QPixmap, 9> loadStatusPictures()
{
    return Slices<9>(QStringLiteral(":/status.png"), 16);
}

QIcon programIcon()
{
    // Both sizes are given so that Qt can take the small one as drawn instead of shrinking the
    // large one.
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(pngPicture(QStringLiteral(":/icon32.png"))));
    icon.addPixmap(QPixmap::fromImage(pngPicture(QStringLiteral(":/icon16.png"))));
    return icon;
}
