// SPDX-License-Identifier: GPL-3.0-or-later
// The TTML lyrics reader on any bytes: every row it gives is whole, its
// word times within its words, and no entity grows the text.
#include "base/TextFile.h"
#include "lyrics/LyricTimeline.h"
#include "lyrics/TtmlReader.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace
{
void checkLine(const LyricLine& line, qsizetype textSize)
{
    if (line.words.size() > textSize)
        std::abort();
    for (const WordStart& start : line.starts) {
        if (start.at < 0 || start.at > line.words.size() || start.after < 0)
            std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = decodeTextFile(bytes);
    QString error;
    const std::vector<LyricRow> rows = readTtml(text, &error);
    for (const LyricRow& row : rows) {
        if (row.time < 0 || !row.line)
            std::abort();
        checkLine(*row.line, text.size());
        if (row.line->background)
            checkLine(*row.line->background, text.size());
    }
    const LyricTimeline timeline(rows);
    if (timeline.rows().size() != rows.size())
        std::abort();
    return 0;
}
