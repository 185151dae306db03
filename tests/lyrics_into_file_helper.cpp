// SPDX-License-Identifier: GPL-3.0-or-later
// Saves lyrics into a track's file again and again, the two texts in turn,
// until it is killed: the test kills it in the middle of a save and looks
// at what is left.
//   lyrics_into_file_helper FILE KEEP_FOLDER
#include "lyrics/LyricsIntoFile.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    LyricsIntoFile save;
    save.path = QString::fromLocal8Bit(argv[1]);
    save.keepFolder = QString::fromLocal8Bit(argv[2]);
    std::printf("ready\n");
    std::fflush(stdout);
    for (int round = 0;; ++round) {
        save.text =
            round % 2 == 0 ? QStringLiteral("[00:00.10]even\n") : QStringLiteral("[00:00.10]odd\n");
        save.lines = {{100, round % 2 == 0 ? QStringLiteral("even") : QStringLiteral("odd")}};
        save.asRead = fileStamp(save.path);
        QString error;
        if (!save.save(&error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        // The kept copies would fill the disk: one is enough here.
        dropReplacedFiles(save.keepFolder);
    }
}
