// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LyricTimeline.h"
#include "LyricsReader.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Reading a track's lyrics without holding up the window: a lyrics file,
// the cache's copy or a server's answer parsed at once when small, on Qt's
// thread pool when large.

// What reading some lyrics found.
struct ParsedLyrics {
    bool found = false; // there was text to read
    LyricTimeline timeline;
    QString plain; // the text of a file without times
    qint64 offset = 0;
    LyricsFormat format = LyricsFormat::Lrc;
    QString error;
    bool stored = false; // kept in the cache
    QString storeError;
};

// Runs work at once for small lyrics; for large ones on the thread pool,
// done then called on context's thread, later (never once context is gone).
void parseThen(QObject* context, qint64 bytes, std::function<ParsedLyrics()> work,
               std::function<void(ParsedLyrics, bool later)> done);
// What reading a lyrics file costs: one over the reader's limit is refused
// at once, unread.
qint64 readingCost(const QString& path);
// A lyrics file read: its lines, or its words without times, or why not.
ParsedLyrics parsedFile(const QString& path);
// A lyrics file's bytes as they are; none over the reader's limit.
std::optional<QByteArray> readBytes(const QString& path, QString* reason);
// "0.3": tenths of a second, as the timing keys move them.
QString secondsText(qint64 ms);
