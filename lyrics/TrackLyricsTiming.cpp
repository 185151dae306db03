// SPDX-License-Identifier: GPL-3.0-or-later
// The user's fix of the lyrics' timing, kept where they came from, and the
// lines being timed by the user, shown in place of the track's own.
#include "TrackLyrics.h"

#include "LyricsReading.h"
#include "OffsetLine.h"
#include "base/TextFile.h"

void TrackLyrics::showSooner(qint64 ms)
{
    if (source_ == Source::None || source_ == Source::Said || timeline_.isEmpty())
        return;
    shownSooner_ += ms;
    const qint64 total = ownOffset_ + shownSooner_;
    emit timingShown(total > 0   ? tr("Lyrics %1 s sooner").arg(secondsText(total))
                     : total < 0 ? tr("Lyrics %1 s later").arg(secondsText(total))
                                 : tr("Lyrics at their own time"));
    emit changed();
}

void TrackLyrics::keepTiming()
{
    if (shownSooner_ == 0 || source_ == Source::None || source_ == Source::Said)
        return;
    const qint64 total = ownOffset_ + shownSooner_;
    QString reason;
    if (source_ == Source::File && fileFormat_ == LyricsFormat::Ttml) {
        // A TTML file has no timing header to write: the cache keeps the fix.
        cache_.storeOffset(query_, total);
    } else if (source_ == Source::File) {
        const TimingWriter::Result kept =
            timingWriter_.keep(sourcePath_, fileStamp_.value_or(FileStamp{}), shownSooner_, cache_,
                               query_, &reason, fileWatch_.ownWrite(sourcePath_));
        if (kept == TimingWriter::Result::Written) {
            fileStamp_ = fileStamp(sourcePath_);
            fileWatch_.wrote(sourcePath_);
        }
        if (kept == TimingWriter::Result::Failed) {
            if (!writeFailureTold_)
                emit notice(TimingWriter::cannotWrite(sourcePath_, reason));
            writeFailureTold_ = true;
            cache_.storeOffset(query_, total);
        }
    } else if (source_ == Source::Tag) {
        // The tag stays as it is: a copy with the timing goes to the cache.
        const QString copy = QStringLiteral("[offset:%1]\n").arg(total) + timeline_.timedText();
        if (cache_.storeLyrics(query_, copy, &reason)) {
            sourcePath_ = cache_.lyricsPath(query_);
            source_ = Source::Cache;
        }
    } else {
        const std::optional<QByteArray> bytes = readBytes(sourcePath_, &reason);
        if (bytes)
            cache_.rewriteLyrics(query_, withOffsetLine(*bytes, total), &reason);
    }
    // What is shown stays: the lines' own times are now the fixed ones.
    moveSooner(shownSooner_);
    ownOffset_ = total;
    shownSooner_ = 0;
}

void TrackLyrics::showDraft(std::vector<LyricRow> rows)
{
    draft_ = LyricTimeline(std::move(rows));
    emit changed();
}

void TrackLyrics::endDraft()
{
    if (!draft_)
        return;
    draft_.reset();
    emit changed();
}

QString TrackLyrics::plainTextAtHand() const
{
    // Asked again at each pause and each change of the panel: the file or
    // the cache is read once for the lyrics at hand.
    if (plainAtHand_)
        return *plainAtHand_;
    QString plain;
    if (source_ == Source::File && timeline_.isEmpty()) {
        QString reason;
        if (const std::optional<QByteArray> bytes = readBytes(sourcePath_, &reason))
            plain = decodeTextFile(*bytes);
    }
    if (plain.trimmed().isEmpty())
        plain = !tagPlain_.trimmed().isEmpty() ? tagPlain_ : cache_.plainLyrics(query_);
    plainAtHand_ = plain;
    return plain;
}
