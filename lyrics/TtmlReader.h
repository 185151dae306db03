// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LyricsModel.h"

#include <QString>
#include <QStringView>

#include <vector>

// Whether a lyrics text is a TTML document rather than LRC: its first tag,
// after any XML declaration and comments, is <tt>.
bool looksLikeTtml(QStringView text);

// The timed rows of TTML lyrics, as written by Apple's timed-text lyrics and
// the community's TTML lyrics database: a row for each <p> at its begin, its
// <span begin> words as word times (unless the document says
// itunes:timing="Line"); the singer from ttm:agent (the first person, the
// second, or a group); background vocals (ttm:role="x-bg") with the line;
// a translation (x-translation) and a romanization (x-roman), inline or in
// the head's iTunesMetadata by itunes:key, as rows of their own with the
// line's time; the song part (itunes:song-part) on a part's first line.
// Read in one pass, no network and no entities: a document with a DTD is
// refused, as is one nested deeper than any lyrics are. On a fault the rows
// read before it are kept and *error says what it was.
std::vector<LyricRow> readTtml(const QString& text, QString* error = nullptr);

// A TTML clock time: "01:02:03.5", "02:03.25", "3.125", "12.3s", "850ms",
// "1.5m", "0.1h"; none when it is no time.
std::optional<qint64> ttmlTime(QStringView text);
