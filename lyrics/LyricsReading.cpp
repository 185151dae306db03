// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricsReading.h"

#include "LyricsFiles.h"
#include "base/LocalPath.h"

#include <QCoreApplication>
#include <QFile>
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

namespace
{
// Larger than any lyrics file (the reader's own limit).
constexpr qint64 kLargestLyricsFile = 16 * 1024 * 1024;
// Lyrics this large are read and laid out on Qt's thread pool, so that the
// window's loop never waits for them (100,000 lines held it 250 ms).
constexpr qint64 kLargeLyricsBytes = 64 * 1024;

// Text people write: letters, and next to no control characters or
// characters that could not be decoded.
bool looksLikeText(const QString& text)
{
    qsizetype letters = 0;
    qsizetype odd = 0;
    for (const QChar c : text) {
        if (c.isLetter())
            ++letters;
        else if ((c.category() == QChar::Other_Control && c != u'\n' && c != u'\r' && c != u'\t') ||
                 c == QChar::ReplacementCharacter)
            ++odd;
    }
    return letters > 0 && odd * 100 <= text.size();
}

} // namespace

QString secondsText(qint64 ms)
{
    return QString::number(double(qAbs(ms)) / 1000.0, 'f', ms % 100 == 0 ? 1 : 2);
}

// Runs work at once for small lyrics; for large ones on the thread pool,
// done then called on context's thread, later (never once context is gone).
void parseThen(QObject* context, qint64 bytes, std::function<ParsedLyrics()> work,
               std::function<void(ParsedLyrics, bool later)> done)
{
    if (bytes <= kLargeLyricsBytes) {
        done(work(), false);
        return;
    }
    auto promise = std::make_shared<QPromise<ParsedLyrics>>();
    auto* watcher = new QFutureWatcher<ParsedLyrics>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done] {
        watcher->deleteLater();
        if (watcher->future().resultCount() > 0)
            done(watcher->future().takeResult(), true);
    });
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, work] {
        promise->start();
        promise->addResult(work());
        promise->finish();
    });
}

// What reading a lyrics file costs: one over the reader's limit is refused
// at once, unread.
qint64 readingCost(const QString& path)
{
    const qint64 size = fileSize(path);
    return size > kLargestLyricsFile ? 0 : size;
}

ParsedLyrics parsedFile(const QString& path)
{
    ParsedLyrics parsed;
    parsed.found = true;
    const std::optional<QString> text = readLyricsText(path, &parsed.error);
    if (!text)
        return parsed;
    parsed.format = lyricsFormatOf(*text);
    QString fault;
    parsed.timeline = LyricTimeline(readLyrics(*text, &parsed.offset, &fault));
    if (!fault.isEmpty()) {
        parsed.error = QCoreApplication::translate(
                           "TrackLyrics", "The lyrics file \"%1\" is read only in part. %2")
                           .arg(readablePath(path), fault);
    }
    // Words without times are plain lyrics; bytes that read as no text
    // (junk, a binary file) are none, and so is a TTML document's markup.
    if (parsed.timeline.isEmpty() && parsed.format == LyricsFormat::Lrc && looksLikeText(*text))
        parsed.plain = *text;
    return parsed;
}

std::optional<QByteArray> readBytes(const QString& path, QString* reason)
{
    QFile file;
    if (fileSize(path) > kLargestLyricsFile || !openForReading(file, path, reason))
        return std::nullopt;
    return file.readAll();
}
