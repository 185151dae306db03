// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricLabel.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{
// WCAG's relative luminance and contrast ratio.
double luminance(const QColor& color)
{
    const auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so black gives 0 and white 1.
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Symmetric in its arguments: from 1 for equal luminance to 1.05 / 0.05 = 21 for black on
    // white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double distance(const QColor& a, const QColor& b)
{
    return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}
} // namespace

LyricLabel::LyricLabel(QWidget* parent) : QLabel(parent)
{
    setWordWrap(false);
}

QColor LyricLabel::sungColor(const QColor& text, const QColor& background)
{
    // Karaoke's usual colours, the brighter first: the first that reads on
    // the background and stands apart from the words still to come, else the
    // one that comes nearest to both.
    static const QColor candidates[] = {QColor(255, 214, 0),   QColor(0, 255, 255),
                                        QColor(255, 255, 255), QColor(255, 140, 0),
                                        QColor(0, 0, 0),       QColor(120, 255, 80)};
    QColor best = candidates[0];
    double bestScore = -1;
    for (const QColor& candidate : candidates) {
        // The weaker of the two measures decides, and a contrast of 3 with a distance of 160
        // already earns the full 1.0. For white text on (59, 115, 209), yellow has a contrast of
        // about 3.3 and a distance of about 258, so it scores 1.
        const double score = std::min(
            {contrast(candidate, background) / 3.0, distance(candidate, text) / 160.0, 1.0});
        // Strictly greater, so among equal scores the earlier candidate stays.
        if (score > bestScore) {
            bestScore = score;
            best = candidate;
        }
    }
    return best;
}

void LyricLabel::setProgress(qreal sungPixels, qreal scrollPixels)
{
    scrollPixels = qMax<qreal>(0, scrollPixels);
    const bool wasSung = sung_ >= 0;
    // The old columns must be taken before the members change, as splitColumn() reads them.
    const int oldSplit = splitColumn();
    const int oldScroll = qRound(scroll_);
    sung_ = sungPixels;
    scroll_ = scrollPixels;
    // Drawn to whole pixels: a step within one pixel changes nothing shown.
    if (wasSung != (sung_ >= 0) || oldScroll != qRound(scroll_)) {
        // Scrolling, or karaoke starting or ending, alters the whole line.
        update();
        return;
    }
    if (sung_ < 0 || oldSplit == splitColumn())
        return;
    // Only the columns the sung part moved over change colour.
    const int from = qMin(oldSplit, splitColumn());
    // One spare column is added on each side: from 40 to 46, columns 39 to 46 are repainted. A
    // step backwards works the same way.
    update(QRect(from - 1, 0, qAbs(splitColumn() - oldSplit) + 2, height()));
}

int LyricLabel::splitColumn() const
{
    // The scroll is rounded by itself first, just as paintEvent() places the text, so the colour
    // edge keeps to the letters. With left 0, scroll 12.4 and 50.3 sung, the column is 38.
    return qRound(contentsRect().left() - qRound(scroll_) + sung_);
}

QString LyricLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void LyricLabel::setBackdrop(std::function<QImage()> parentPicture)
{
    parentPicture_ = std::move(parentPicture);
    backdrop_ = QPixmap();
    backdropPlace_ = QRect();
    // The label is opaque only while it has a picture to cover its whole area with; Qt then skips
    // painting what lies behind.
    setAttribute(Qt::WA_OpaquePaintEvent, bool(parentPicture_));
    update();
}

void LyricLabel::paintEvent(QPaintEvent* event)
{
    // Only a new place or size cuts the picture again; a picture changed in place needs another
    // setBackdrop().
    if (parentPicture_ && backdropPlace_ != geometry()) {
        backdrop_ = QPixmap::fromImage(parentPicture_().copy(geometry()));
        backdropPlace_ = geometry();
    }
    QPainter painter(this);
    if (!backdrop_.isNull())
        painter.drawPixmap(event->rect(), backdrop_, event->rect());
    const QRect area = contentsRect();
    painter.setClipRect(area);
    painter.setFont(font());
    const QColor plain = palette().color(QPalette::WindowText);
    const bool moving = sung_ >= 0 || scroll_ > 0;
    // A moving line is drawn at every step of its time: laid out once, then
    // only placed.
    const QString shown = moving ? text() : shownText();
    if (laidText_.text() != shown || laidFont_ != font()) {
        laidText_.setText(shown);
        // Keeps markup characters in a lyric from being read as rich text.
        laidText_.setTextFormat(Qt::PlainText);
        laidText_.prepare(QTransform(), font());
        laidFont_ = font();
    }
    const QPointF at(area.left() - qRound(scroll_),
                     area.top() + (area.height() - laidText_.size().height()) / 2);
    if (sung_ < 0) {
        painter.setPen(plain);
        painter.drawStaticText(at, laidText_);
        return;
    }
    const int split = splitColumn();
    // The same text is drawn twice at one place under two clips, so a letter may change colour
    // midway. Without the restore, the second clip would be cut by the first and leave nothing.
    painter.save();
    painter.setClipRect(QRect(area.left(), area.top(), split - area.left(), area.height()),
                        Qt::IntersectClip);
    painter.setPen(sungColor(plain, background_));
    painter.drawStaticText(at, laidText_);
    painter.restore();
    painter.setClipRect(QRect(split, area.top(), area.right() + 1 - split, area.height()),
                        Qt::IntersectClip);
    painter.setPen(plain);
    painter.drawStaticText(at, laidText_);
}
