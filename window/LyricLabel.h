// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QStaticText>

#include <functional>

// The lyric line. Its text stays the plain words for everything that reads
// it (tooltips, accessibility); it is drawn on one line, the part already
// sung in a second colour (karaoke), moved to the left while a line wider
// than the label plays, and cut with an ellipsis, never mid-letter, at rest.
class LyricLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LyricLabel(QWidget* parent = nullptr);

    // sungPixels: how much of the text, from its start, is sung (negative:
    // no karaoke); scrollPixels: how far the text is moved to the left.
    void setProgress(qreal sungPixels, qreal scrollPixels);
    qreal sungPixels() const { return sung_; }
    qreal scrollPixels() const { return scroll_; }
    // What the label shows at rest: the text, cut with an ellipsis to fit.
    QString shownText() const;

    // A colour for the sung part that reads on background and stands apart
    // from the lyric colour text.
    static QColor sungColor(const QColor& text, const QColor& background);
    void setBackground(const QColor& background) { background_ = background; }
    // The picture the label lies on, in its parent's coordinates, drawn by
    // the label itself: nothing behind it is painted again at each step of
    // a moving line. Only the part under the label is kept, cut again from
    // the picture the function gives once the label has moved or changed
    // size (a new font).
    void setBackdrop(std::function<QImage()> parentPicture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The first column of the line not yet sung.
    int splitColumn() const;

    qreal sung_ = -1;
    qreal scroll_ = 0;
    QColor background_{59, 115, 209};
    std::function<QImage()> parentPicture_;
    QPixmap backdrop_;
    QRect backdropPlace_; // where the label lay when the backdrop was cut
    // The text as last laid out for drawing, and the font it was laid out in.
    QStaticText laidText_;
    QFont laidFont_;
};
