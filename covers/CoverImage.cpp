// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoverImage.h"

#include "PictureHeader.h"

#include <QBuffer>
#include <QImageReader>

namespace
{
// One pass of a box blur along rows (or, transposed, columns).
void boxBlurRows(QImage& image, int radius)
{
    // Running totals per channel, four to a pixel: the sum over a window is then one subtraction,
    // whatever the radius. Entry 0 is never written and stays zero, so the vector can serve each
    // row in turn.
    const int width = image.width();
    std::vector<quint32> sums(size_t(width + 1) * 4);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) {
                const int shift = 8 * c;
                sums[size_t(x + 1) * 4 + size_t(c)] =
                    sums[size_t(x) * 4 + size_t(c)] + ((line[x] >> shift) & 0xff);
            }
        }
        for (int x = 0; x < width; ++x) {
            // The window is cut off at the edges: with radius 3 and a wide enough row, x = 10
            // averages pixels 7 to 13, and x = 0 only pixels 0 to 3. Dividing by the real count
            // keeps the borders from darkening.
            const int from = qMax(0, x - radius);
            const int to = qMin(width, x + radius + 1);
            QRgb pixel = 0;
            for (int c = 0; c < 4; ++c) {
                const quint32 sum =
                    sums[size_t(to) * 4 + size_t(c)] - sums[size_t(from) * 4 + size_t(c)];
                pixel |= (sum / quint32(to - from)) << (8 * c);
            }
            // Overwriting the row is fine here, as the averages come from sums and no longer from
            // line.
            line[x] = pixel;
        }
    }
}
} // namespace

void limitCoverAllocation()
{
    // Qt's reader holds every decode in the process to its limit.
    static const bool set = [] {
        // The initializer of a function's static runs once even when several threads arrive
        // together, so later calls cost next to nothing.
        QImageReader::setAllocationLimit(kCoverAllocationLimitMb);
        return true;
    }();
    Q_UNUSED(set);
}

QImage decodeCover(const QByteArray& bytes, int side, QString* why)
{
    limitCoverAllocation();
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return QImage();
    };
    if (bytes.isEmpty() || side <= 0)
        return fail(QStringLiteral("no picture"));
    // Only these formats come in, told by their own header: Qt would
    // otherwise load every image plugin it has to ask each (TGA takes
    // nearly any bytes for a picture).
    const std::optional<PictureHeader> header = readPictureHeader(bytes);
    if (!header)
        return fail(QStringLiteral("not a picture"));
    const QSize size = header->size;
    const bool jpeg = header->format == "jpeg";
    // Multiplied in 64 bits, as two sides from a header can overflow an int. A 5000 x 4000 PNG
    // (20,000,000 pixels) is over its limit of 16,777,216, while a JPEG of that size passes.
    if (qint64(size.width()) * size.height() >
        (jpeg ? kLargestJpegCoverPixels : kLargestCoverPixels))
        return fail(QStringLiteral("%1 x %2 pixels").arg(size.width()).arg(size.height()));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, header->format);
    // A picture that already fits keeps its size. A very flat one would lose a side to rounding:
    // 3000 x 2 at side 100 scales to 100 x 0, which expandedTo makes 100 x 1.
    const QSize target = size.width() <= side && size.height() <= side
                             ? size
                             : size.scaled(side, side, Qt::KeepAspectRatio).expandedTo({1, 1});
    // Must be set before read(). Where the format's handler has no such option the picture arrives
    // at full size, and the check after the decode scales it down.
    if (reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull())
        return fail(reader.errorString());
    if (image.size() != target)
        image = image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Callers can count on 32-bit premultiplied pixels, whatever the format held.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QString coverSuffix(const QByteArray& bytes)
{
    const std::optional<PictureHeader> header = readPictureHeader(bytes);
    if (!header)
        return {};
    return header->format == "jpeg" ? QStringLiteral("jpg") : QString::fromLatin1(header->format);
}

QImage blurredCover(const QImage& cover)
{
    if (cover.isNull())
        return {};
    // Small, so that the blur costs little and drawing it scaled up adds to it.
    QImage small = cover.scaled(48, 48, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Repeated box blurs come close to a Gaussian one. The transform swaps x and y, so the second
    // call blurs what were columns, and the second swap turns the image back: a 64 x 48 image is
    // 48 x 64 only in between.
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurRows(small, 3);
        small = small.transformed(QTransform(0, 1, 1, 0, 0, 0));
        boxBlurRows(small, 3);
        small = small.transformed(QTransform(0, 1, 1, 0, 0, 0));
    }
    return small;
}
