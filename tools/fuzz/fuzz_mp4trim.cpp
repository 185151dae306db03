// SPDX-License-Identifier: GPL-3.0-or-later
// Reading any bytes as an MP4 file's boxes for its encoder's delay and padding.
#include "decoders/Mp4Trim.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Mp4Trim trim = mp4TrimOf(bytes);
    // What it states stays within what any later count can take.
    constexpr qint64 kLongest = qint64(1) << 40;
    if (trim.delay < 0 || trim.delay > kLongest || trim.length < -1 || trim.length > kLongest ||
        trim.timescale < 0 || trim.timescale > 1000000 || trim.duration < 0 ||
        trim.duration > kLongest)
        __builtin_trap();
    return 0;
}
