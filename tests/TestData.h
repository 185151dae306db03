// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "decoders/FfmpegLoader.h"

#include <QString>

// A committed fixture under tests/data (or where ORVEL_TEST_DATA says a copy lies).
inline QString testData(const char* name)
{
    const QString folder = qEnvironmentVariable("ORVEL_TEST_DATA", QStringLiteral(ORVEL_TEST_DATA));
    return folder + QLatin1Char('/') + QString::fromUtf8(name);
}

#ifdef ORVEL_DECODER_MODULE_DIR
// The decoder module (M4A, ADTS, Monkey's Audio), where the build puts it.
inline const bool kDecoderModuleFolderGiven = [] {
    setDecoderModuleFolders({QStringLiteral(ORVEL_DECODER_MODULE_DIR)});
    return true;
}();
#endif
