// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoverShown.h"

#include "covers/Covers.h"
#include "window/Pictures.h"

#include <QGuiApplication>

#include <cmath>

// Asks for the cover in device pixels, rounded up: side 33 at ratio 1.5 gives 50. Without covers,
// an answer or a usable image, the blank is shown.
QImage coverShown(Covers* covers, const Track& track, int side)
{
    const qreal ratio = qApp->devicePixelRatio();
    const int pixels = int(std::ceil(side * ratio));
    std::optional<QImage> cover = covers ? covers->cover(track, pixels) : QImage();
    QImage shown = cover && !cover->isNull() ? *cover : blankCoverPicture(pixels);
    shown.setDevicePixelRatio(ratio);
    return shown;
}
