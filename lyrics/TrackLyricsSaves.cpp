// SPDX-License-Identifier: GPL-3.0-or-later
// The lyrics saved beside the track, their backups restored, and what a
// save into the track's own file writes.
#include "TrackLyrics.h"

#include "BesideTrackSave.h"
#include "LrcWriter.h"
#include "LyricsReading.h"
#include "OffsetLine.h"
#include "base/LocalPath.h"
#include "base/PathText.h"
#include "base/TextFile.h"

// Puts lyrics on disk beside the track, restores a file replaced there, and prepares what goes
// into the track's own file. The writes beside the track go through BesideTrackSave::write, whose
// outcome decides the error told and whether the state here moves on. When the lyrics shown then
// live in the new file, source_, sourcePath_, fileStamp_ and the watch turn to it together;
// saveAsLrc leaves them alone. A timing fixed by the user (shownSooner_) must end up either in the
// text or in the rows before it is set to 0.
bool TrackLyrics::canSaveBeside() const
{
    return !timeline_.isEmpty() && (source_ == Source::Tag || source_ == Source::Cache);
}

QString TrackLyrics::besidePath() const
{
    return besidePath_;
}

TrackLyrics::TimedSave TrackLyrics::saveTimed(const TimedTarget& target, const QString& text,
                                              bool replace, QString* error)
{
    const QString path = target.besidePath;
    if (path.isEmpty()) {
        *error = tr("No track plays");
        return TimedSave::Failed;
    }
    // The cache is handed over so that the bytes of a file replaced can be kept; the other saves
    // here pass nullptr and keep no copy.
    const BesideTrackSave saved =
        BesideTrackSave::write(path, text.toUtf8(), replace, &cache_, fileWatch_);
    switch (saved.outcome) {
    case BesideTrackSave::Outcome::Exists:
        *error = tr("\"%1\" already exists").arg(readablePath(path));
        return TimedSave::Failed;
    case BesideTrackSave::Outcome::BeingWritten:
        *error = beingWritten(path);
        return TimedSave::Failed;
    case BesideTrackSave::Outcome::NoBackup:
        *error = tr("\"%1\" is kept as it is: no copy of it could be made (%2)")
                     .arg(readablePath(path), saved.reason);
        return TimedSave::Failed;
    case BesideTrackSave::Outcome::Written:
    // Not the end yet: a folder that cannot take the file leads to the cache below.
    case BesideTrackSave::Outcome::NotWritten:
        break;
    }
    // The target was taken earlier, and another track may play by now. The file is written all the
    // same, but what shows changes only for the track loaded.
    const bool loaded = path == besidePath();
    qint64 offset = 0;
    LyricTimeline timeline(readLyrics(text, &offset));
    if (saved.written()) {
        // A retimed copy in the cache comes before the folder's file; left there, it would hide
        // the file just written at the next play.
        cache_.dropRetimed(target.query);
        cache_.dropOffset(target.query);
        if (loaded) {
            draft_.reset();
            shownSooner_ = 0;
            setTimeline(std::move(timeline), Source::File, offset);
            fileFormat_ = LyricsFormat::Lrc;
            sourcePath_ = path;
            fileStamp_ = fileStamp(path);
            fileWatch_.watch(path);
            emit changed();
        }
        return TimedSave::Beside;
    }
    // As a timing fix its file cannot take: kept in the cache instead.
    QString cacheReason;
    // When both places fail, the user is told the folder's reason, not the cache's.
    if (!cache_.storeRetimed(target.query, text, &cacheReason)) {
        *error = tr("Cannot write \"%1\": %2").arg(readablePath(path), saved.reason);
        return TimedSave::Failed;
    }
    if (loaded) {
        // The lyrics no longer come from the folder, so a change to the file there must not
        // replace them.
        fileWatch_.stop();
        draft_.reset();
        shownSooner_ = 0;
        setTimeline(std::move(timeline), Source::Cache, offset);
        sourcePath_ = cache_.lyricsPath(target.query);
        fileStamp_.reset();
        emit changed();
    }
    *error = saved.reason;
    // *error is filled here too, with why the folder was not used: the result, not the text, tells
    // whether the save held.
    return TimedSave::InCache;
}

QString TrackLyrics::beingWritten(const QString& path)
{
    return tr("\"%1\" is being written by another program: nothing was saved. Try again in a "
              "moment.")
        .arg(readablePath(path));
}

bool TrackLyrics::hasBackup(const TimedTarget& target, KeptCopy which) const
{
    if (target.besidePath.isEmpty())
        return false;
    const std::optional<QByteArray> kept = cache_.backup(target.besidePath, which);
    // A first copy equal to the last is not offered, as both would restore the same bytes.
    return kept && (which == KeptCopy::Last || kept != cache_.backup(target.besidePath));
}

bool TrackLyrics::restoreBackup(const TimedTarget& target, QString* error, KeptCopy which)
{
    const QString path = target.besidePath;
    const std::optional<QByteArray> bytes = cache_.backup(path, which);
    if (!bytes) {
        *error = tr("No copy of \"%1\" is kept").arg(readablePath(path));
        return false;
    }
    // Without a cache to keep a copy in, the file being replaced does not take the place of the
    // backup being restored.
    const BesideTrackSave saved = BesideTrackSave::write(path, *bytes, true, nullptr, fileWatch_);
    if (saved.outcome == BesideTrackSave::Outcome::BeingWritten) {
        *error = beingWritten(path);
        return false;
    }
    if (!saved.written()) {
        *error = tr("Cannot write \"%1\": %2").arg(readablePath(path), saved.reason);
        return false;
    }
    // Otherwise the retimed copy would still come before the file just restored.
    cache_.dropRetimed(target.query);
    if (which == KeptCopy::First)
        cache_.dropBackups(path); // the user's own file is back
    if (path != besidePath())
        return true;
    qint64 offset = 0;
    draft_.reset();
    // The write took the bytes untouched; they are decoded only for showing, and need not be read
    // from the disk again.
    setTimeline(LyricTimeline(readLyrics(decodeTextFile(*bytes), &offset)), Source::File, offset);
    fileFormat_ = LyricsFormat::Lrc;
    shownSooner_ = 0;
    sourcePath_ = path;
    fileStamp_ = fileStamp(path);
    fileWatch_.watch(path);
    emit changed();
    return true;
}

bool TrackLyrics::saveBeside(bool replace, QString* error)
{
    const QString path = besidePath();
    // Checked here because the write below is always told to replace.
    if (!replace && pathExists(path)) {
        *error = tr("\"%1\" already exists").arg(readablePath(path));
        return false;
    }
    // The rows already have the lyrics' own offset in them, but the cached text does not have the
    // user's fix. One offset line must say both: 200 of its own and 300 fixed since give 500.
    const qint64 total = ownOffset_ + shownSooner_;
    QByteArray bytes;
    if (source_ == Source::Tag) {
        // Its word times with it: a tag may hold timed text.
        bytes = enhancedLrc(timeline_.rows(), shownSooner_).toUtf8();
    } else {
        QString reason;
        const std::optional<QByteArray> kept = readBytes(sourcePath_, &reason);
        if (!kept) {
            *error = reason;
            return false;
        }
        bytes = total == 0 ? *kept : withOffsetLine(*kept, total);
    }
    const BesideTrackSave saved = BesideTrackSave::write(path, bytes, true, nullptr, fileWatch_);
    if (saved.outcome == BesideTrackSave::Outcome::BeingWritten) {
        *error = beingWritten(path);
        return false;
    }
    if (!saved.written()) {
        *error = tr("Cannot write \"%1\": %2. The lyrics stay in Orvel's cache, and play from "
                    "there.")
                     .arg(readablePath(path), saved.reason);
        return false;
    }
    // From now on the file beside the track is where the lyrics live.
    ownOffset_ = source_ == Source::Tag ? 0 : total;
    // The fix moves into the rows before it is set to 0, so the lines keep the times they show at:
    // a row at 5000 with 300 sooner becomes 4700 with 0. This is also why no changed() is needed.
    // source_ is set after these lines, since the offset above depends on the old one.
    moveSooner(shownSooner_);
    shownSooner_ = 0;
    source_ = Source::File;
    sourcePath_ = path;
    fileStamp_ = fileStamp(path);
    fileWatch_.watch(path);
    return true;
}

// A line of the player's own (Said) must not be written into a file as if it were lyrics.
bool TrackLyrics::canSaveIntoFile() const
{
    return source_ != Source::None && source_ != Source::Said && !timeline_.isEmpty() &&
           !trackPath_.isEmpty();
}

LyricsIntoFile TrackLyrics::intoFile(const Track& track) const
{
    LyricsIntoFile save;
    save.path = track.span.path;
    // trackStamp_ describes the loaded track's file only; for another track there is no earlier
    // state to check against.
    save.asRead = track.span.path == trackPath_ ? trackStamp_ : std::nullopt;
    save.manyTracks = track.isCueTrack();
    save.text = enhancedLrc(timeline_.rows(), shownSooner_);
    for (const LyricRow& row : timeline_.rows()) {
        // Romanized rows are left out of the separate lines, though the text above is made from
        // all rows. Times do not go below 0: a row at 200 with 500 sooner is given 0, not -300.
        if (row.line->role != LineRole::Romanization)
            save.lines.push_back({qMax<qint64>(0, row.time - shownSooner_), row.words()});
    }
    save.keepFolder = replacedFilesFolder(cache_.folder());
    return save;
}

// Without a new stamp, the next save would compare the file with its state before Orvel's own
// write and take it for changed.
void TrackLyrics::trackFileWritten()
{
    if (!trackPath_.isEmpty())
        trackStamp_ = fileStamp(trackPath_);
}

bool TrackLyrics::canSaveAsLrc() const
{
    return source_ == Source::File && fileFormat_ == LyricsFormat::Ttml && !timeline_.isEmpty();
}

bool TrackLyrics::saveAsLrc(bool replace, QString* error)
{
    const QString path = besidePath();
    const BesideTrackSave saved = BesideTrackSave::write(
        path, enhancedLrc(timeline_.rows(), shownSooner_).toUtf8(), replace, nullptr, fileWatch_);
    switch (saved.outcome) {
    case BesideTrackSave::Outcome::Written:
        // The timed text stays the source and stays watched. shownSooner_ is kept too, because the
        // fix went into the new file only and the rows in memory have not moved.
        return true;
    case BesideTrackSave::Outcome::Exists:
        *error = tr("\"%1\" already exists").arg(readablePath(path));
        return false;
    case BesideTrackSave::Outcome::BeingWritten:
        *error = beingWritten(path);
        return false;
    case BesideTrackSave::Outcome::NoBackup:
    case BesideTrackSave::Outcome::NotWritten:
        break;
    }
    *error = tr("Cannot write \"%1\": %2").arg(readablePath(path), saved.reason);
    return false;
}
