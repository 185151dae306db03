// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "decoders/FfmpegLoader.h"

#include <QDateTime>
#include <QFile>
#include <QString>

// A committed fixture under tests/data (or where ORVEL_TEST_DATA says a copy lies).
inline QString testData(const char* name)
{
    const QString folder = qEnvironmentVariable("ORVEL_TEST_DATA", QStringLiteral(ORVEL_TEST_DATA));
    return folder + QLatin1Char('/') + QString::fromUtf8(name);
}

// The file as a user's is: saved a minute ago, not in the last two seconds
// (a file that changed that lately is being written, and Orvel waits
// before it writes into it).
inline bool savedAWhileAgo(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                            QFileDevice::FileModificationTime);
}

#ifdef ORVEL_DECODER_MODULE_DIR
// The decoder module (M4A, ADTS, Monkey's Audio), where the build puts it.
inline const bool kDecoderModuleFolderGiven = [] {
    setDecoderModuleFolders({QStringLiteral(ORVEL_DECODER_MODULE_DIR)});
    return true;
}();
#endif
