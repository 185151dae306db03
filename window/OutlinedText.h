// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QString>

// A line of text as desktop lyrics draw it: its letters inside an outline of
// a few pixels, edges smoothed, so that it reads on any background. Made
// once per line (the outline comes from a distance map of the letters, not
// from stroking their curves, which costs ten times as much at this size);
// each frame then only copies pixels.
class OutlinedText
{
public:
    OutlinedText() = default;
    // text in font, with an outline `outline` pixels wide, for a screen of
    // pixelRatio device pixels a pixel.
    static OutlinedText of(const QString& text, const QFont& font, qreal outline, qreal pixelRatio);

    bool isEmpty() const { return letters_.isNull(); }
    // The letters in fill within the outline in outlineColor.
    QImage picture(const QColor& fill, const QColor& outlineColor) const;
    // Where the picture's top left lies from the point the text starts at
    // (its left end, at the top of its line), in pixels.
    QPoint offset() const { return offset_; }
    // The pixels the letters and their outline touch, in the same place as
    // the picture: a window cut to this shows the text and nothing else.
    QRegion covered() const;

private:
    QImage letters_;           // the letters' coverage, one byte a pixel
    std::vector<quint8> ring_; // the outline's coverage, one byte a pixel
    QPoint offset_;
    qreal pixelRatio_ = 1;
};
