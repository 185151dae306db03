// SPDX-License-Identifier: GPL-3.0-or-later
#include "OutlinedText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <limits>

namespace
{
// A pixel's nearest letter pixel, as an offset from it (an eight-point
// sequential Euclidean distance map: two passes over the picture).
struct Nearest {
    // The offset leads from the pixel to the letter: a pixel at (5, 3) whose nearest letter pixel
    // is (2, 3) holds dx = -3, dy = 0.
    int dx;
    int dy;
    int squared() const { return dx * dx + dy * dy; }
};

// Takes a picture of one byte a pixel. A pixel covered by half or more (128 of 255) counts as
// letter and starts at distance 0; the rest start far away and take over ever shorter offsets from
// their neighbours.
std::vector<Nearest> nearestLetters(const QImage& letters)
{
    const int width = letters.width();
    const int height = letters.height();
    // Farther than an outline of a few pixels reaches, yet small enough to square: 4096 both ways
    // gives 33,554,432, which fits an int.
    constexpr int kFar = 1 << 12;
    std::vector<Nearest> map(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        const uchar* row = letters.constScanLine(y);
        for (int x = 0; x < width; ++x)
            map[size_t(y) * width + x] = row[x] >= 128 ? Nearest{0, 0} : Nearest{kFar, kFar};
    }
    // Offers a pixel the letter its neighbour found. If the left neighbour holds (-2, 0), the step
    // of -1 makes it (-3, 0) from here, squared 9, and it is kept only if that is shorter than
    // what the pixel has.
    const auto look = [&](int x, int y, int ox, int oy) {
        const int nx = x + ox;
        const int ny = y + oy;
        if (nx < 0 || ny < 0 || nx >= width || ny >= height)
            return;
        Nearest other = map[size_t(ny) * width + nx];
        other.dx += ox;
        other.dy += oy;
        Nearest& here = map[size_t(y) * width + x];
        if (other.squared() < here.squared())
            here = other;
    };
    // The pass downwards brings letters from above and from the left. Row y - 1 must be finished
    // before row y reads it, so the order of the loops matters.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            look(x, y, -1, 0);
            look(x, y, 0, -1);
            look(x, y, -1, -1);
            look(x, y, 1, -1);
        }
        // A letter to the right in the same row can only travel leftwards, so the row is swept
        // back before the next one uses it.
        for (int x = width - 1; x >= 0; --x)
            look(x, y, 1, 0);
    }
    // The pass upwards does the same for letters below, starting from what the first pass found.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = width - 1; x >= 0; --x) {
            look(x, y, 1, 0);
            look(x, y, 0, 1);
            look(x, y, -1, 1);
            look(x, y, 1, 1);
        }
        for (int x = 0; x < width; ++x)
            look(x, y, -1, 0);
    }
    return map;
}
} // namespace

OutlinedText OutlinedText::of(const QString& text, const QFont& font, qreal outline,
                              qreal pixelRatio)
{
    OutlinedText made;
    // Without text letters_ stays null, which is what isEmpty() tests; picture() and covered()
    // then return nothing.
    if (text.isEmpty())
        return made;
    const QFontMetricsF metrics(font);
    // Room on each side for the outline and its fading edge: an outline of 2.5 gives 3 + 2 = 5
    // pixels.
    const int pad = int(std::ceil(outline)) + 2;
    const QSize size(int(std::ceil(metrics.horizontalAdvance(text))) + 2 * pad,
                     int(std::ceil(metrics.height())) + 2 * pad);
    // Drawn in colour and its coverage kept: the glyph cache draws text
    // faster than any path.
    QImage drawn(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(pixelRatio);
    // A new QImage holds whatever was in memory, and that would be taken for letters.
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // drawText() takes the baseline, so the ascent is added to put the top of the line at pad.
        painter.drawText(QPointF(pad, pad + metrics.ascent()), text);
    }
    made.letters_ = drawn.convertToFormat(QImage::Format_Alpha8);
    made.offset_ = QPoint(-pad, -pad);
    made.pixelRatio_ = pixelRatio;

    const QImage& letters = made.letters_;
    const std::vector<Nearest> nearest = nearestLetters(letters);
    // The map counts device pixels, so the outline is brought to them too: 2 pixels at a ratio of
    // 1.5 reach 3.
    const qreal reach = outline * pixelRatio;
    made.ring_.resize(nearest.size());
    for (size_t i = 0; i < nearest.size(); ++i) {
        // Full within the outline's width, fading over the pixel beyond it.
        const qreal distance = std::sqrt(qreal(nearest[i].squared()));
        // With a reach of 3, a pixel 2 away gets 255, one 3 away gets half (127) and one 4 away
        // gets 0. Pixels under the letters are filled too, so no gap shows through their smoothed
        // edges.
        made.ring_[i] = quint8(qBound<qreal>(0, reach + 0.5 - distance, 1) * 255);
    }
    return made;
}

// Colours the two coverages afresh on each call, without drawing text again. Only the red, green
// and blue of the colours count; the picture's alpha comes from the coverage alone.
QImage OutlinedText::picture(const QColor& fill, const QColor& outlineColor) const
{
    if (isEmpty())
        return {};
    const int width = letters_.width();
    QImage picture(letters_.size(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(pixelRatio_);
    const QRgb inner = fill.rgb();
    const QRgb outer = outlineColor.rgb();
    for (int y = 0; y < letters_.height(); ++y) {
        const uchar* letter = letters_.constScanLine(y);
        // ring_ has no padding between rows, while an image's rows may have some: hence width here
        // and scan lines for the letters.
        const quint8* ring = ring_.data() + size_t(y) * width;
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The letter over its outline, both smoothed at their edges.
            const int a = letter[x];
            // The outline gets only what the letter leaves free: with a = 100 and a full ring, o =
            // 155. The sum never passes 255, so neither the alpha nor a channel can overflow its
            // byte.
            const int o = ring[x] * (255 - a) / 255;
            const auto channel = [&](int shift) {
                return (((inner >> shift) & 0xff) * a + ((outer >> shift) & 0xff) * o) / 255;
            };
            out[x] = qRgba(channel(16), channel(8), channel(0), a + o);
        }
    }
    return picture;
}

QRegion OutlinedText::covered() const
{
    if (isEmpty())
        return {};
    // One rectangle per run of touched pixels, row by row: the banded
    // order a region is made of, without merging rectangles one by one.
    const int width = letters_.width();
    QList<QRect> runs;
    for (int y = 0; y < letters_.height(); ++y) {
        const uchar* letter = letters_.constScanLine(y);
        const quint8* ring = ring_.data() + size_t(y) * width;
        int start = -1;
        // Goes one step past the last pixel, where touched is false, so that a run reaching the
        // right edge is closed as well.
        for (int x = 0; x <= width; ++x) {
            const bool touched = x < width && (letter[x] || ring[x]);
            if (touched && start < 0) {
                start = x;
            } else if (!touched && start >= 0) {
                runs.append(QRect(start, y, x - start, 1));
                start = -1;
            }
        }
    }
    QRegion region;
    region.setRects(runs.constData(), int(runs.size()));
    if (pixelRatio_ != 1) {
        // On a scaled screen, the logical pixels that hold any touched device pixel.
        QRegion logical;
        // Left and top round down, right and bottom up: at a ratio of 2 the device pixels 3 to 6
        // become the logical pixels 1 to 3.
        for (const QRect& run : region)
            logical += QRect(QPoint(int(run.left() / pixelRatio_), int(run.top() / pixelRatio_)),
                             QPoint(int(std::ceil((run.right() + 1) / pixelRatio_)) - 1,
                                    int(std::ceil((run.bottom() + 1) / pixelRatio_)) - 1));
        region = logical;
    }
    return region.translated(offset_);
}
