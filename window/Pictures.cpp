#include "Pictures.h"

#include <QBitmap>

namespace
{
template <size_t N> std::array<QPixmap, N> Slices(const QString& path, int width)
{
    const QPixmap strip(path);
    std::array<QPixmap, N> pictures;
    for (size_t i = 0; i < N; ++i)
        pictures[i] = strip.copy(int(i) * width, 0, width, strip.height());
    return pictures;
}
} // namespace

QImage skinPicture()
{
    return QImage(QStringLiteral(":/skin.png")).convertToFormat(QImage::Format_RGB32);
}

QPixmap withTransparentColor(const QImage& picture)
{
    QPixmap pixmap = QPixmap::fromImage(picture);
    const QRgb key = picture.pixel(0, picture.height() - 1);
    pixmap.setMask(QBitmap::fromImage(picture.createMaskFromColor(key, Qt::MaskInColor)));
    return pixmap;
}

QPixmap glyphPicture(const char* fileName)
{
    return withTransparentColor(QImage(QStringLiteral(":/") + QString::fromLatin1(fileName)));
}

std::array<QPixmap, 8> keyPictures(bool hot)
{
    return Slices<8>(hot ? QStringLiteral(":/keys_hot.png") : QStringLiteral(":/keys_rest.png"),
                     33);
}

std::array<QPixmap, 6> loadStatusPictures()
{
    return Slices<6>(QStringLiteral(":/status.png"), 16);
}

QIcon programIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icon32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icon16.png"), QSize(16, 16));
    return icon;
}
