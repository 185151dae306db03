// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricsReader.h"

#include "LyricsParser.h"
#include "TtmlReader.h"

// Tells TTML from everything else, which counts as LRC, by looking at no more than the first
// 65,536 UTF-16 units.
LyricsFormat lyricsFormatOf(const QString& text)
{
    return looksLikeTtml(QStringView(text).left(64 * 1024)) ? LyricsFormat::Ttml
                                                            : LyricsFormat::Lrc;
}

std::vector<LyricRow> readLyrics(const QString& text, qint64* offset, QString* error)
{
    if (lyricsFormatOf(text) == LyricsFormat::Lrc)
        return parseLyrics(text, offset);
    // TTML has no offset of its own, so a caller's old value is cleared.
    if (offset)
        *offset = 0;
    return readTtml(text, error);
}
