// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <functional>

namespace
{
constexpr QRgb kCut = qRgb(0, 0, 0);
const QColor kGold(255, 204, 0);
const QColor kCyan(0, 255, 255);

// A small fixed pseudo-random sequence, so the brushed metal is the same every time.
class Streaks
{
public:
    int next(int range)
    {
        state_ = state_ * 1103515245u + 12345u;
        return int((state_ >> 16) % quint32(range));
    }

private:
    quint32 state_ = 20261216u;
};

// Inside the case: a rectangle x 3..416, y 2..117 with corners rounded over 5 pixels.
bool insideCase(int x, int y)
{
    constexpr int left = 3, right = 416, top = 2, bottom = 117, r = 5;
    if (x < left || x > right || y < top || y > bottom)
        return false;
    const int cx = x < left + r ? left + r : x > right - r ? right - r : x;
    const int cy = y < top + r ? top + r : y > bottom - r ? bottom - r : y;
    const double dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= (r + 0.3) * (r + 0.3);
}

QImage skin()
{
    QImage skin(420, 123, QImage::Format_RGB32);
    skin.fill(kCut);
    Streaks streaks;
    // Brushed aluminium: each row a grey of its own with fine streaks along it.
    for (int y = 2; y <= 117; ++y) {
        const int rowGrey = 196 + streaks.next(30);
        for (int x = 3; x <= 416; ++x) {
            const int grey = qBound(160, rowGrey + streaks.next(21) - 10 - (y - 2) / 6, 255);
            skin.setPixel(x, y, qRgb(grey, grey, grey + 3 > 255 ? 255 : grey + 3));
        }
    }
    QPainter painter(&skin);
    // The bevelled rim: dark outside, a light edge inside.
    painter.setPen(QColor(58, 60, 64));
    painter.drawRoundedRect(QRectF(3.5, 2.5, 413, 115), 5, 5);
    painter.setPen(QColor(92, 95, 100));
    painter.drawRoundedRect(QRectF(4.5, 3.5, 411, 113), 4, 4);
    painter.setPen(QColor(250, 250, 252));
    painter.drawLine(6, 5, 413, 5);
    painter.drawLine(6, 5, 6, 114);
    painter.setPen(QColor(128, 130, 136));
    painter.drawLine(6, 115, 413, 115);
    painter.drawLine(413, 6, 413, 115);

    // The display: a frame dark, mid grey, dark, around the blue glass.
    painter.setPen(QColor(40, 44, 52));
    painter.drawRect(56, 15, 347, 66);
    painter.setPen(QColor(150, 154, 160));
    painter.drawRect(57, 16, 345, 64);
    painter.setPen(QColor(40, 44, 52));
    painter.drawRect(58, 17, 343, 62);
    painter.fillRect(59, 18, 342, 61, QColor(59, 115, 212));
    QLinearGradient top(0, 18, 0, 26);
    top.setColorAt(0, QColor(41, 192, 240));
    top.setColorAt(1, QColor(59, 115, 212));
    painter.fillRect(59, 18, 342, 8, top);
    QLinearGradient bottom(0, 70, 0, 79);
    bottom.setColorAt(0, QColor(59, 115, 212));
    bottom.setColorAt(1, QColor(158, 244, 255));
    painter.fillRect(59, 70, 342, 9, bottom);
    // A faint sheen across the glass.
    QLinearGradient sheen(59, 18, 400, 78);
    sheen.setColorAt(0, QColor(255, 255, 255, 28));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
    painter.fillRect(59, 18, 342, 30, sheen);

    // The ring of wedges around the volume number, from nine o'clock
    // clockwise over the top to five o'clock.
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(375.5, 48.5);
    for (int i = 0; i < 12; ++i) {
        const double start = 180.0 - i * 20.0; // degrees, counter-clockwise from three o'clock
        QPainterPath wedge;
        wedge.arcMoveTo(QRectF(centre.x() - 20, centre.y() - 20, 40, 40), start);
        wedge.arcTo(QRectF(centre.x() - 20, centre.y() - 20, 40, 40), start, -14);
        wedge.arcTo(QRectF(centre.x() - 12, centre.y() - 12, 24, 24), start - 14, 14);
        wedge.closeSubpath();
        painter.fillPath(wedge, QColor(210, 240, 255, 70 + i * 9));
    }
    painter.end();

    // Black only outside the case and at the display frame's four outer corners.
    for (int y = 0; y < skin.height(); ++y) {
        for (int x = 0; x < skin.width(); ++x) {
            if (!insideCase(x, y))
                skin.setPixel(x, y, kCut);
            else if (skin.pixel(x, y) == kCut)
                skin.setPixel(x, y, qRgb(1, 1, 1));
        }
    }
    for (const QPoint hole : {QPoint(56, 15), QPoint(403, 15), QPoint(56, 81), QPoint(403, 81)})
        skin.setPixel(hole, kCut);
    return skin;
}

// A 16 x 16 glyph on its transparent colour, which fills the picture first
// and so stands in the bottom-left pixel.
QImage drawnGlyph(const QColor& key, const std::function<void(QPainter&)>& draw)
{
    QImage glyph(16, 16, QImage::Format_RGB32);
    glyph.fill(key);
    QPainter painter(&glyph);
    draw(painter);
    return glyph;
}

QImage powerGlyph()
{
    QImage glyph = drawnGlyph(QColor(20, 20, 22), [](QPainter& p) {
        p.setPen(Qt::black);
        p.drawRect(0, 0, 15, 15);
        p.setRenderHint(QPainter::Antialiasing); // on its own dark square, so blends are safe
        p.setPen(QPen(kGold, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(3.5, 3.8, 9, 9), 120 * 16, 300 * 16);
        p.drawLine(QPointF(8, 2.5), QPointF(8, 7.5));
    });
    for (const QPoint corner : {QPoint(0, 0), QPoint(15, 0), QPoint(0, 15), QPoint(15, 15)})
        glyph.setPixel(corner, qRgb(192, 192, 192));
    return glyph;
}

QImage windowsGlyph()
{
    return drawnGlyph(Qt::white, [](QPainter& p) {
        p.setPen(Qt::black);
        p.drawRect(6, 1, 8, 7);
        p.drawLine(6, 2, 14, 2);
        p.fillRect(2, 5, 9, 9, Qt::white);
        p.drawRect(1, 5, 9, 9);
        p.drawLine(1, 6, 10, 6);
    });
}

void speakerOutline(QPainter& p)
{
    p.drawRect(1, 5, 3, 5);
    p.drawPolyline(QPolygon({{4, 5}, {8, 1}, {8, 14}, {4, 10}}));
}

QImage muteGlyph()
{
    return drawnGlyph(QColor(255, 0, 255), [](QPainter& p) {
        p.setPen(Qt::black);
        speakerOutline(p);
        p.drawLine(1, 14, 14, 1);
    });
}

// A loop with rounded corners whose bottom edge is broken by an arrowhead
// pointing left; gap is what shows where the edge is broken.
void repeatLoop(QPainter& p, const QColor& line, const QColor& gap)
{
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(1, 2, 13, 10, 3, 3);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(4, 12, 6, 1, gap);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(Qt::NoPen);
    p.setBrush(line);
    p.drawPolygon(QPolygon({{4, 12}, {8, 8}, {8, 16}}));
}

QImage repeatGlyph()
{
    const QColor key(43, 74, 137);
    return drawnGlyph(key, [key](QPainter& p) { repeatLoop(p, Qt::black, key); });
}

// A bold, slanted serif capital A, drawn stroke by stroke so that no font is
// needed. Keyed glyphs are drawn without antialiasing: a blend with the key
// colour would stay visible.
QImage fontGlyph()
{
    return drawnGlyph(QColor(255, 0, 255), [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        QPainterPath a;
        a.moveTo(8.5, 1.5);
        a.lineTo(11.5, 1.5);
        a.lineTo(12.8, 13);
        a.lineTo(10.2, 13);
        a.lineTo(9.9, 10);
        a.lineTo(6.4, 10);
        a.lineTo(5.0, 13);
        a.lineTo(2.8, 13);
        a.closeSubpath();
        QPainterPath counter;
        counter.moveTo(9.7, 4.8);
        counter.lineTo(9.8, 8.2);
        counter.lineTo(7.3, 8.2);
        counter.closeSubpath();
        p.drawPath(a.subtracted(counter));
        p.drawRect(QRectF(1.5, 13, 5, 1.5)); // serifs
        p.drawRect(QRectF(9.2, 13, 5, 1.5));
    });
}

QImage helpGlyph()
{
    return drawnGlyph(QColor(255, 0, 255), [](QPainter& p) {
        p.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::FlatCap));
        QPainterPath hook;
        hook.moveTo(4.5, 5.5);
        hook.cubicTo(4.5, 1.5, 11.5, 1.5, 11.5, 5.0);
        hook.cubicTo(11.5, 7.5, 8, 7.5, 8, 10.5);
        p.drawPath(hook);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(6.8, 12, 2.4, 2.4));
    });
}

// The eight tool bar symbols, drawn with the brush given.
void keySymbol(QPainter& p, int index, const QBrush& brush)
{
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    const int cx = 16, cy = 9;
    switch (index) {
    case 0: // eject
        p.drawPolygon(QPolygon({{cx - 5, cy + 1}, {cx, cy - 4}, {cx + 5, cy + 1}}));
        p.drawRect(cx - 5, cy + 3, 11, 2);
        break;
    case 1: // play
        p.drawPolygon(QPolygon({{cx - 3, cy - 5}, {cx + 3, cy}, {cx - 3, cy + 5}}));
        break;
    case 2: // stop
        p.drawRect(cx - 4, cy - 4, 8, 8);
        break;
    case 3: // pause
        p.drawRect(cx - 4, cy - 4, 3, 9);
        p.drawRect(cx + 1, cy - 4, 3, 9);
        break;
    case 4: // previous
        p.drawRect(cx - 5, cy - 4, 2, 9);
        p.drawPolygon(QPolygon({{cx + 4, cy - 4}, {cx - 2, cy}, {cx + 4, cy + 4}}));
        break;
    case 5: // next
        p.drawPolygon(QPolygon({{cx - 4, cy - 4}, {cx + 2, cy}, {cx - 4, cy + 4}}));
        p.drawRect(cx + 3, cy - 4, 2, 9);
        break;
    case 6: // volume up
        p.drawRect(cx - 4, cy - 1, 9, 2);
        p.drawRect(cx - 1, cy - 4, 2, 9);
        break;
    case 7: // volume down
        p.drawRect(cx - 4, cy - 1, 9, 2);
        break;
    }
}

// A strip of eight 33 x 18 dark glossy keys; hot keys carry a gold symbol,
// keys at rest have it cut out.
QImage keyStrip(bool hot)
{
    QImage strip(33 * 8, 18, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    for (int index = 0; index < 8; ++index) {
        QImage key(33, 18, QImage::Format_ARGB32);
        key.fill(Qt::black);
        QPainter p(&key);
        QLinearGradient panel(1, 1, 32, 17);
        panel.setColorAt(0, QColor(128, 128, 130));
        panel.setColorAt(0.55, QColor(40, 40, 42));
        panel.setColorAt(1, QColor(8, 8, 8));
        p.fillRect(1, 1, 31, 16, panel);
        p.setPen(QColor(128, 128, 128));
        p.drawLine(0, 0, 32, 0);
        p.setPen(QColor(208, 208, 208));
        p.drawLine(0, 17, 32, 17);
        if (hot) {
            keySymbol(p, index, kGold);
        } else {
            p.setCompositionMode(QPainter::CompositionMode_Clear);
            keySymbol(p, index, Qt::black);
        }
        p.end();
        for (const QPoint corner : {QPoint(0, 0), QPoint(32, 0), QPoint(0, 17), QPoint(32, 17)})
            key.setPixel(corner, qRgba(0, 0, 0, 0));
        QPainter onto(&strip);
        onto.drawImage(33 * index, 0, key);
    }
    return strip;
}

// Two arrows that cross, as shuffle is drawn everywhere.
void crossedArrows(QPainter& p, const QColor& line)
{
    p.setPen(QPen(line, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(1, 4), QPointF(5, 4));
    p.drawLine(QPointF(5, 4), QPointF(10, 12));
    p.drawLine(QPointF(10, 12), QPointF(12, 12));
    p.drawLine(QPointF(1, 12), QPointF(5, 12));
    p.drawLine(QPointF(5, 12), QPointF(10, 4));
    p.drawLine(QPointF(10, 4), QPointF(12, 4));
    p.setPen(Qt::NoPen);
    p.setBrush(line);
    p.drawPolygon(QPolygon({{12, 1}, {15, 4}, {12, 7}}));
    p.drawPolygon(QPolygon({{12, 9}, {15, 12}, {12, 15}}));
}

// The nine 16 x 16 status pictures: play, stop, pause, repeat, muted, sound
// on, repeat one, shuffle of tracks, shuffle of albums.
QImage statusStrip()
{
    QImage strip(16 * 9, 16, QImage::Format_ARGB32);
    strip.fill(Qt::transparent);
    QLinearGradient shade(0, 0, 0, 16);
    shade.setColorAt(0, QColor(30, 80, 230));
    shade.setColorAt(1, QColor(230, 242, 255));
    QPainter p(&strip);
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawPolygon(QPolygon({{3, 0}, {14, 8}, {3, 16}}));
    p.translate(16, 0);
    p.drawRect(1, 1, 13, 13);
    p.translate(16, 0);
    p.drawRect(2, 1, 5, 13);
    p.drawRect(10, 1, 5, 13);
    p.translate(16, 0);
    repeatLoop(p, kCyan, Qt::transparent);
    p.translate(16, 0);
    p.setPen(kCyan);
    p.setBrush(Qt::NoBrush);
    speakerOutline(p);
    p.drawLine(1, 14, 14, 1);
    p.translate(16, 0);
    speakerOutline(p);
    p.drawArc(9, 4, 4, 8, -60 * 16, 120 * 16);
    p.drawArc(10, 2, 5, 12, -60 * 16, 120 * 16);
    // Repeat one: the loop with a 1 inside it.
    p.translate(16, 0);
    repeatLoop(p, kCyan, Qt::transparent);
    p.fillRect(7, 4, 2, 6, kCyan);
    p.fillRect(6, 5, 1, 1, kCyan);
    p.translate(16, 0);
    crossedArrows(p, kCyan);
    // Albums: the arrows over a disc.
    p.translate(16, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 80, 230));
    p.drawEllipse(QRectF(3, 3, 10, 10));
    crossedArrows(p, kCyan);
    return strip;
}

void playBadge(QPainter& p, const QRect& square)
{
    p.fillRect(square, QColor(150, 205, 250));
    p.setPen(QColor(20, 60, 140));
    p.drawRect(square.adjusted(0, 0, -1, -1));
    const int s = square.width();
    p.setBrush(QColor(12, 40, 110));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygon({square.topLeft() + QPoint(s * 3 / 10, s / 5),
                            square.topLeft() + QPoint(s * 8 / 10, s / 2),
                            square.topLeft() + QPoint(s * 3 / 10, s * 8 / 10)}));
}

QImage icon(int size)
{
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    if (size == 16) {
        playBadge(p, QRect(0, 0, 16, 16));
        return icon;
    }
    // Drawn on a 32 grid, scaled up for the larger sizes.
    p.scale(size / 32.0, size / 32.0);
    p.fillRect(0, 0, 32, 32, QColor(14, 22, 60));
    // Spectrum columns, green at the bottom through yellow and orange to red.
    const int heights[] = {10, 16, 24, 19, 27, 14, 21, 12};
    for (int column = 0; column < 8; ++column) {
        for (int level = 0; level < heights[column]; level += 3) {
            const double share = level / 28.0;
            const QColor colour = share < 0.45   ? QColor(40, 220, 70)
                                  : share < 0.7  ? QColor(240, 230, 40)
                                  : share < 0.85 ? QColor(250, 150, 30)
                                                 : QColor(235, 40, 30);
            p.fillRect(2 + column * 4, 30 - level - 2, 3, 2, colour);
        }
    }
    playBadge(p, QRect(0, 0, 13, 13));
    return icon;
}
// A track without a cover: the display's blue glass with a disc on it.
QImage blankCover()
{
    constexpr int kSide = 256;
    QImage cover(kSide, kSide, QImage::Format_RGB32);
    QPainter p(&cover);
    QLinearGradient glass(0, 0, kSide, kSide);
    glass.setColorAt(0, QColor(41, 192, 240));
    glass.setColorAt(0.55, QColor(59, 115, 212));
    glass.setColorAt(1, QColor(40, 44, 52));
    p.fillRect(cover.rect(), glass);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(kSide / 2.0, kSide / 2.0);
    p.setPen(QPen(QColor(158, 244, 255, 150), 3));
    p.setBrush(QColor(210, 240, 255, 40));
    p.drawEllipse(centre, kSide * 0.34, kSide * 0.34);
    p.setPen(QPen(QColor(158, 244, 255, 90), 1.5));
    p.setBrush(Qt::NoBrush);
    for (const double ring : {0.26, 0.19})
        p.drawEllipse(centre, kSide * ring, kSide * ring);
    p.setPen(QPen(QColor(158, 244, 255, 150), 3));
    p.setBrush(QColor(40, 44, 52));
    p.drawEllipse(centre, kSide * 0.07, kSide * 0.07);
    return cover;
}
} // namespace

std::map<QString, QImage> drawAllPictures()
{
    return {
        {QStringLiteral("skin.png"), skin()},
        {QStringLiteral("glyph_close.png"), powerGlyph()},
        {QStringLiteral("glyph_stay_on_top.png"), windowsGlyph()},
        {QStringLiteral("glyph_mute.png"), muteGlyph()},
        {QStringLiteral("glyph_repeat.png"), repeatGlyph()},
        {QStringLiteral("glyph_font.png"), fontGlyph()},
        {QStringLiteral("glyph_help.png"), helpGlyph()},
        {QStringLiteral("keys_hot.png"), keyStrip(true)},
        {QStringLiteral("keys_rest.png"), keyStrip(false)},
        {QStringLiteral("status.png"), statusStrip()},
        {QStringLiteral("cover_blank.png"), blankCover()},
        {QStringLiteral("icon32.png"), icon(32)},
        {QStringLiteral("icon16.png"), icon(16)},
        // The desktop's icon theme; not carried inside the program.
        {QStringLiteral("icons/48.png"), icon(48)},
        {QStringLiteral("icons/128.png"), icon(128)},
        {QStringLiteral("icons/256.png"), icon(256)},
    };
}
