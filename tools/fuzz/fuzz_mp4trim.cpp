// Reading any bytes as an MP4 file's boxes for its encoder's delay and padding.
#include "decoders/Mp4Trim.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Mp4Trim trim = mp4TrimOf(bytes);
    // What it states stays within what any later count can take.
    if (trim.delay < 0 || trim.delay > (qint64(1) << 40) || trim.length < -1 ||
        trim.length > (qint64(1) << 40) * 1000 || trim.timescale < 0 || trim.duration < 0)
        __builtin_trap();
    return 0;
}
