// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// A picture's bytes decoded for showing, safely whatever they hold: JPEG,
// PNG, WebP, GIF or BMP, told by their first bytes; the size is read from the header first, and a
// picture of more pixels than its format's limit is not decoded; Qt's reader is held to
// kCoverAllocationLimitMb for the decoded image. A JPEG is decoded near
// the size wanted (libjpeg scales as it decodes), so it may be larger;
// other formats are decoded whole, then scaled: one decode holds at most
// 64 MB.
constexpr qint64 kLargestJpegCoverPixels = 8000LL * 8000;
constexpr qint64 kLargestCoverPixels = 4096LL * 4096;
constexpr int kCoverAllocationLimitMb = 64;

// Sets Qt's reader's limit, once for the process (decodeCover does it too);
// called on the window's thread before a decode runs on another.
void limitCoverAllocation();

// Scaled to fit side x side (never larger than the picture), ready to
// draw; a null image with *why when the bytes are no picture it can read.
QImage decodeCover(const QByteArray& bytes, int side, QString* why = nullptr);

// The file name's ending for the picture's format ("jpg", "png", "webp",
// "gif", "bmp"); empty when the bytes are none of those.
QString coverSuffix(const QByteArray& bytes);

// The cover blurred and small, for a dimmed backdrop drawn scaled up.
QImage blurredCover(const QImage& cover);
