// SPDX-License-Identifier: GPL-3.0-or-later
#include "TagLyrics.h"

#include "LyricsReader.h"

#include <algorithm>

LyricsInTag lyricsInTag(const FileTags& tags)
{
    LyricsInTag found;
    // Lyrics with word times (as Orvel saves them beside a synchronized
    // frame) say more than the frame's lines.
    for (const QString& text : tags.lyricsTexts) {
        std::vector<LyricRow> rows = readLyrics(text);
        if (std::any_of(rows.begin(), rows.end(),
                        [](const LyricRow& row) { return !row.line->starts.empty(); })) {
            found.rows = std::move(rows);
            return found;
        }
    }
    if (!tags.syncedLyrics.empty()) {
        for (const TimedText& synced : tags.syncedLyrics) {
            auto line = std::make_shared<LyricLine>();
            line->words = synced.text;
            found.rows.push_back({synced.ms, std::move(line)});
        }
        return found;
    }
    for (const QString& text : tags.lyricsTexts) {
        std::vector<LyricRow> rows = readLyrics(text);
        if (!rows.empty()) {
            found.rows = std::move(rows);
            found.plain.clear();
            return found;
        }
        // A TTML document without lines is no plain lyrics either.
        if (found.plain.isEmpty() && !text.trimmed().isEmpty() &&
            lyricsFormatOf(text) == LyricsFormat::Lrc)
            found.plain = text;
    }
    return found;
}

std::vector<LyricRow> readTagLyrics(const QString& path)
{
    return lyricsInTag(readFileTags(path)).rows;
}
