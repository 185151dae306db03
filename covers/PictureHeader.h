// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSize>

#include <optional>

// What a picture's first bytes say it is, read without a decoder: its
// format ("jpeg", "png", "webp", "gif" or "bmp", the names Qt's readers go
// by) and its size in pixels. None when the bytes are no such picture or
// its header is cut short or states no size.
struct PictureHeader {
    QByteArray format;
    QSize size;
};
std::optional<PictureHeader> readPictureHeader(const QByteArray& bytes);
