// SPDX-License-Identifier: GPL-3.0-or-later
// The lyrics reader and the time lookup, on any bytes.
#include "base/TextFile.h"
#include "lyrics/LyricTimeline.h"
#include "lyrics/LyricsParser.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

// Decodes the input to text, parses it into lyric rows, checks each row and then asks a timeline
// built from them for several times, aborting at the first broken rule so that the fuzzer keeps
// the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::vector<LyricRow> rows = parseLyrics(decodeTextFile(bytes));
    for (const LyricRow& row : rows) {
        if (row.time < 0 || !row.line)
            std::abort();
        for (const WordStart& start : row.line->starts) {
            if (start.at < 0 || start.at > row.words().size() || start.after < 0)
                std::abort();
        }
    }
    const LyricTimeline timeline(rows);
    for (qint64 ms : {qint64(-1), qint64(0), qint64(999), qint64(61000), qint64(1) << 40}) {
        qint64 next = 0;
        const LyricRow* row = timeline.rowAt(ms, &next);
        if (row && row->time > ms)
            std::abort();
        // A negative next passes; otherwise it must lie strictly after ms, so at 999 a next of 999
        // aborts.
        if (next >= 0 && next <= ms)
            std::abort();
    }
    return 0;
}
