// SPDX-License-Identifier: GPL-3.0-or-later
// The user's choice of lyrics for the playing track, from a search.
#include "TrackLyrics.h"

#include "LyricsReading.h"

bool TrackLyrics::beginChoice()
{
    if (trackPath_.isEmpty())
        return false;
    // What is asked for the track is dropped; a timing fixed is kept first.
    lookup_.cancelAll();
    asked_ = 0;
    keepTiming();
    shownSooner_ = 0;
    return true;
}

bool TrackLyrics::useChosen(const LyricsRecord& record, QString* error)
{
    if (!beginChoice())
        return false;
    bool kept = cache_.storeChoice(query_, qMax<qint64>(1, record.id), error);
    if (record.lyrics.kind != OnlineLyrics::Kind::Timed) {
        // The choice holds over any copy kept before.
        cache_.dropLyrics(query_);
        cache_.storeMark(query_, record.lyrics.kind, record.plain);
        say(record.lyrics.kind);
        emit changed();
        return kept;
    }
    qint64 offset = 0;
    setTimeline(LyricTimeline(readLyrics(record.lyrics.text, &offset)), Source::Cache, offset);
    // What the cache kept before for the track gives way to the choice.
    if (cache_.storeLyrics(query_, record.lyrics.text, error))
        sourcePath_ = cache_.lyricsPath(query_);
    else
        kept = false;
    emit changed();
    return kept;
}

qint64 TrackLyrics::recordInUse() const
{
    if (source_ != Source::Cache && source_ != Source::Said)
        return 0;
    if (const std::optional<qint64> chosen = cache_.choice(query_))
        return *chosen;
    return cache_.record(query_).value_or(0);
}

bool TrackLyrics::chooseNone(QString* error)
{
    if (!beginChoice())
        return false;
    setRows({}, Source::None, 0);
    sourcePath_.clear();
    emit changed();
    return cache_.storeChoice(query_, 0, error);
}
