// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the window's pictures into a folder (resources/ of the source tree
// by default): draw_pictures [folder]
#include "Pictures.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(ORVEL_RESOURCES);
    for (const auto& [name, image] : drawAllPictures()) {
        const QString path = folder + QLatin1Char('/') + name;
        if (!image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
