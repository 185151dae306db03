// SPDX-License-Identifier: GPL-3.0-or-later
// The cue sheet reader and the tracks' places, on any bytes.
#include "base/TextFile.h"
#include "playlist/CueSheet.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

// Parses the input as a cue sheet, then asks trackRanges about every file at three assumed
// lengths. A range must start at 0 or later, not run backwards and end within the length; every
// track must name a file the sheet has.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const CueSheet sheet = parseCueSheet(decodeTextFile(bytes));
    for (int file = 0; file < sheet.files.size(); ++file) {
        // The longest length, 2^40 frames, does not fit in 32 bits.
        for (const qint64 frames : {qint64(0), qint64(44100 * 60), qint64(1) << 40}) {
            for (const SampleRange& range : trackRanges(sheet, file, frames, 44100)) {
                if (range.first < 0 || range.first > range.end || range.end > frames)
                    std::abort();
            }
        }
    }
    for (const CueTrack& track : sheet.tracks) {
        // A start of -1 is allowed, anything lower is not.
        if (track.file < 0 || track.file >= sheet.files.size() || track.start < -1)
            std::abort();
    }
    return 0;
}
