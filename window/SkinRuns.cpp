// SPDX-License-Identifier: GPL-3.0-or-later
#include "SkinRuns.h"

// Scans a picture row by row for the stretches that stay visible, then joins them into one region.
std::vector<QRect> skinRuns(const QImage& picture, QPoint origin)
{
    std::vector<QRect> runs;
    if (picture.isNull())
        return runs;
    const QRgb cut = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); ++y) {
        bool inRun = false;
        int start = 0;
        for (int x = 0; x < picture.width(); ++x) {
            const bool isCut = picture.pixel(x, y) == cut;
            if (!inRun && !isCut) {
                inRun = true;
                start = x;
            } else if (inRun && isCut) {
                inRun = false;
                // x is already the first cut pixel: a run begun at 3 and cut at 7 is 4 wide.
                runs.emplace_back(origin.x() + start, origin.y() + y, x - start, 1);
            }
        }
    }
    return runs;
}

QRegion regionOf(const std::vector<QRect>& runs)
{
    QRegion region;
    // setRects needs rectangles sorted by row, then by x, without overlap: the order skinRuns
    // makes.
    region.setRects(runs.data(), int(runs.size()));
    return region;
}
