/*
 * Draws the status pictures in code instead of loading image files. DrawStatusPictures hands the
 * filled symbols as paths to Shape, which shades them, and gets the line symbols from Outline.
 * Both start from Blank, so whatever is not drawn stays transparent.
 */
#include "StatusPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
QPixmap Blank()
{
    QPixmap picture(16, 16);
    // A new QPixmap holds undefined pixels until it is filled.
    picture.fill(Qt::transparent);
    return picture;
}

// Blue at the top to pale blue-white at the bottom.
QBrush Shading()
{
    QLinearGradient gradient(0, 0, 0, 16);
    gradient.setColorAt(0, QColor(40, 90, 220));
    gradient.setColorAt(1, QColor(225, 238, 255));
    return gradient;
}

QPixmap Shape(const QPainterPath& path)
{
    QPixmap picture = Blank();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, Shading());
    return picture;
}

void Speaker(QPainter& painter)
{
    painter.drawRect(2, 5, 3, 5);
    painter.drawPolyline(QPolygon({{5, 5}, {9, 2}, {9, 13}, {5, 10}}));
}

QPixmap Outline(bool crossed, bool loop)
{
    QPixmap picture = Blank();
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(0, 255, 255), 1));
    if (loop) {
        painter.drawRoundedRect(1, 3, 13, 9, 3, 3);
        // Opens a gap in the loop's lower edge for the arrowhead; the normal mode must return
        // before the arrow is drawn, or it would erase too.
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(6, 11, 4, 3, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawPolyline(QPolygon({{9, 9}, {6, 12}, {9, 15}}));
    } else {
        Speaker(painter);
        // Arc angles count sixteenths of a degree: from -60 the arc spans 120 degrees to +60,
        // bulging to the right.
        if (crossed)
            painter.drawLine(1, 14, 14, 1);
        else
            painter.drawArc(8, 4, 6, 8, -60 * 16, 120 * 16);
    }
    return picture;
}
} // namespace

std::array<QPixmap, 6> DrawStatusPictures()
{
    QPainterPath play;
    play.addPolygon(QPolygonF({{3, 0}, {15, 8}, {3, 16}}));
    QPainterPath stop;
    stop.addRect(1.5, 1.5, 13, 13);
    QPainterPath pause;
    pause.addRect(1.5, 1.5, 5, 13);
    pause.addRect(9.5, 1.5, 5, 13);
    // The order must match StatusPicture, whose values index this array.
    return {Shape(play), Shape(stop), Shape(pause), Outline(false, true), Outline(true, false),
            Outline(false, false)};
}
