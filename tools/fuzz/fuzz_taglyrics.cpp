// SPDX-License-Identifier: GPL-3.0-or-later
// Lyrics in the tag of any file: TagLib reads its frames (synchronized and
// unsynchronized lyrics among them) from arbitrary bytes.
#include "InputFile.h"
#include "lyrics/TagLyrics.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = writeInputFile(data, size, QStringLiteral("track.mp3"));
    if (path.isEmpty())
        return 0;
    for (const LyricRow& row : readTagLyrics(path)) {
        if (row.time < 0 || !row.line)
            std::abort();
    }
    return 0;
}
