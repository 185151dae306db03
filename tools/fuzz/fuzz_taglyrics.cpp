// Lyrics in the tag of any file: TagLib reads its frames (synchronized and
// unsynchronized lyrics among them) from arbitrary bytes.
#include "lyrics/TagLyrics.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("track.mp3"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    for (const LyricRow& row : readTagLyrics(path)) {
        if (row.time < 0 || !row.line)
            std::abort();
    }
    return 0;
}
