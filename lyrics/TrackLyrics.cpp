// SPDX-License-Identifier: GPL-3.0-or-later
// The lyrics of the playing track: where they come from, as they are shown,
// the file they come from read again when it changes.
#include "TrackLyrics.h"

#include "LyricsFiles.h"
#include "LyricsReading.h"
#include "TagLyrics.h"
#include "TrackTags.h"
#include "base/LocalPath.h"
#include "base/PathText.h"

#include <QFileInfo>

TrackLyrics::TrackLyrics(QObject* parent) : QObject(parent), server_(LyricsLookup::defaultServer())
{
    connect(&lookup_, &LyricsLookup::found, this, &TrackLyrics::onFound);
    connect(&lookup_, &LyricsLookup::failed, this, &TrackLyrics::onFailed);
    connect(&fileWatch_, &LyricsFileWatch::changed, this, &TrackLyrics::rereadFile);
    connect(&timingWriter_, &TimingWriter::notice, this, &TrackLyrics::notice);
    connect(&shown_, &ShownLyrics::changed, this, &TrackLyrics::changed);
    connect(&shown_, &ShownLyrics::notice, this, &TrackLyrics::notice);
}

TrackLyrics::~TrackLyrics()
{
    // finishAll() comes second so that it covers a write keepTiming() has just handed to the
    // writer.
    keepTiming();
    timingWriter_.finishAll();
}

void TrackLyrics::setRows(std::vector<LyricRow> rows, Source source, qint64 ownOffset)
{
    setTimeline(LyricTimeline(std::move(rows)), source, ownOffset);
}

void TrackLyrics::setTimeline(LyricTimeline timeline, Source source, qint64 ownOffset)
{
    timeline_ = std::move(timeline);
    source_ = source;
    plainAtHand_.reset();
    ownOffset_ = ownOffset;
    convertShown();
}

void TrackLyrics::convertShown()
{
    // Only lyrics are converted and read, never a line of the player's own.
    shown_.setWritten(&timeline_, source_ == Source::Said);
}

void TrackLyrics::moveSooner(qint64 ms)
{
    timeline_.moveSooner(ms);
    shown_.moveSooner(ms);
}

void TrackLyrics::setScript(ChineseScript script)
{
    if (script == this->script())
        return;
    QString reason;
    // Said once, at the choice, whether or not a line needs it yet.
    if (!shown_.setScript(script, &reason) && !converterFailureTold_) {
        converterFailureTold_ = true;
        emit notice(tr("Lyrics cannot be converted: the converter (OpenCC) cannot be "
                       "loaded: %1")
                        .arg(reason));
    }
    emit changed();
}

void TrackLyrics::setRomanized(bool on)
{
    if (on == shown_.isRomanized())
        return;
    shown_.setRomanized(on);
    emit changed();
}

void TrackLyrics::say(const QString& line)
{
    std::vector<LyricRow> rows;
    auto words = std::make_shared<LyricLine>();
    words->words = line;
    rows.push_back({0, std::move(words)});
    // Source::Said keeps this line from being shifted, written back or saved beside the track.
    setRows(std::move(rows), Source::Said, 0);
    sourcePath_.clear();
}

void TrackLyrics::clear()
{
    keepTiming();
    ++loadSerial_; // what is still being read is for another track
    lookup_.cancelAll();
    asked_ = 0;
    otherScriptAsked_ = false;
    fileWatch_.stop();
    setRows({}, Source::None, 0);
    draft_.reset();
    tagPlain_.clear();
    plainFile_ = false;
    sourcePath_.clear();
    fileStamp_.reset();
    trackPath_.clear();
    trackStamp_.reset();
    besidePath_.clear();
    query_ = {};
    shownSooner_ = 0;
    writeFailureTold_ = false;
}

bool TrackLyrics::preview(const Track& track, const FileTags& tags)
{
    bool found = false;
    QString ignored; // told when the track plays
    std::vector<LyricRow> rows = readTrackLyrics(track, tags, &found, &ignored);
    if (found) {
        clear();
        setRows(std::move(rows), Source::None, 0);
    }
    return found;
}

void TrackLyrics::load(const Track& track, const FileTags& tags, qint64 lengthMs, QString* error)
{
    clear();
    const QString trackPath = track.span.path;
    trackPath_ = trackPath;
    trackStamp_ = fileStamp(trackPath);
    besidePath_ =
        (track.lyricsFiles.isEmpty() ? stripExtension(trackPath) : track.lyricsFiles.first()) +
        QStringLiteral(".lrc");
    query_ = lyricsQueryFor(track, tags, int((lengthMs + 500) / 1000));
    // A cue sheet's track: the image's tag is the whole album's.
    LyricsInTag inTag = track.isCueTrack() ? LyricsInTag{} : lyricsInTag(tags);
    tagPlain_ = inTag.plain;
    const QString file = lyricsFileForTrack(track);
    std::vector<LyricRow> tagRows = std::move(inTag.rows);
    // A folder (or a pipe) named Song.lrc: said, and passed over.
    if (!pathExists(file) && !isRegularFile(besidePath_) && QFileInfo(besidePath_).exists()) {
        const QString said = noLyricsIn(besidePath_);
        if (error)
            *error = said;
        else
            emit notice(said);
    }
    // The user's own timing, which the folder could not take, comes before it.
    if (resolver_.first(atHand(file, !tagRows.empty())) != LyricsSourceKind::FileBeside) {
        loadKept(std::move(tagRows), false);
        return;
    }
    const quint64 serial = loadSerial_;
    fileStamp_ = fileStamp(file);
    sourcePath_ = file;
    fileWatch_.watch(file);
    parseThen(
        this, readingCost(file), [file] { return parsedFile(file); },
        [this, serial, error, file, tagRows = std::move(tagRows)](ParsedLyrics parsed,
                                                                  bool later) mutable {
            if (serial != loadSerial_)
                return;
            const auto tell = [&](const QString& text) {
                if (!later && error)
                    *error = text;
                else if (!text.isEmpty())
                    emit notice(text);
            };
            if (parsed.timeline.isEmpty() && parsed.error.isEmpty() &&
                parsed.plain.trimmed().isEmpty()) {
                tell(noLyricsIn(file));
                fileWatch_.stop();
                sourcePath_.clear();
                fileStamp_.reset();
                loadKept(std::move(tagRows), later);
                return;
            }
            if (parsed.timeline.isEmpty() && parsed.error.isEmpty()) {
                sayPlain(parsed.plain);
                sourcePath_ = file;
                plainFile_ = true;
            } else {
                setTimeline(std::move(parsed.timeline), Source::File, parsed.offset);
                fileFormat_ = parsed.format;
                // A timing this file could not take (or a TTML file's) the last time.
                if (const std::optional<qint64> kept = cache_.offset(query_))
                    shownSooner_ = *kept - parsed.offset;
            }
            tell(parsed.error);
            if (later)
                emit changed();
        });
}

LyricsAtHand TrackLyrics::atHand(const QString& lyricsFile, bool tagHasLyrics) const
{
    return {&cache_, query_, lyricsFile, tagHasLyrics, online_ && !server_.isEmpty()};
}

void TrackLyrics::loadKept(std::vector<LyricRow> tagRows, bool later)
{
    const auto told = [this, later] {
        if (later)
            emit changed();
    };
    switch (resolver_.first(atHand(QString(), !tagRows.empty()), LyricsSourceKind::UsersChoice)
                .value_or(LyricsSourceKind::Server)) {
    case LyricsSourceKind::UsersChoice:
        // "No lyrics for this track" shows none; a record without times says so.
        if (cache_.choice(query_) != 0)
            askOrSay();
        told();
        return;
    case LyricsSourceKind::Tag:
        setRows(std::move(tagRows), Source::Tag, 0);
        told();
        return;
    case LyricsSourceKind::Kept:
    case LyricsSourceKind::TimedByUser:
        break;
    case LyricsSourceKind::FileBeside:
    case LyricsSourceKind::Server:
        askOrSay();
        told();
        return;
    }
    // The copy kept before (found online, the tag's lyrics with their
    // timing fixed, the user's choice or timing), read off the window's
    // thread when it is large.
    const quint64 serial = loadSerial_;
    parseThen(
        this, fileSize(cache_.lyricsPath(query_)),
        [cache = cache_, query = query_] {
            ParsedLyrics parsed;
            if (const std::optional<QString> kept = cache.lyrics(query)) {
                parsed.found = true;
                parsed.timeline = LyricTimeline(readLyrics(*kept, &parsed.offset));
            }
            return parsed;
        },
        [this, serial, later, tagRows = std::move(tagRows)](ParsedLyrics parsed,
                                                            bool parsedLater) mutable {
            if (serial != loadSerial_)
                return;
            if (!parsed.found && !tagRows.empty()) {
                setRows(std::move(tagRows), Source::Tag, 0);
            } else if (!parsed.timeline.isEmpty()) {
                setTimeline(std::move(parsed.timeline), Source::Cache, parsed.offset);
                sourcePath_ = cache_.lyricsPath(query_);
            } else {
                askOrSay();
            }
            if (later || parsedLater)
                emit changed();
        });
}

QString TrackLyrics::noLyricsIn(const QString& file)
{
    return tr("No lyrics in \"%1\": looked for elsewhere").arg(fileNamePart(file));
}

void TrackLyrics::sayPlain(const QString& plain)
{
    say(tr("These lyrics have no times: press T to time them"));
    plainAtHand_ = plain;
}

void TrackLyrics::rereadFile()
{
    if (source_ != Source::File && !plainFile_)
        return;
    // An editor that saves by renaming leaves the watch on the old file.
    fileWatch_.keepOn(sourcePath_);
    if (!pathExists(sourcePath_))
        return; // gone for now: what is shown stays
    fileStamp_ = fileStamp(sourcePath_);
    const quint64 serial = loadSerial_;
    parseThen(
        this, readingCost(sourcePath_), [path = sourcePath_] { return parsedFile(path); },
        [this, serial, path = sourcePath_](ParsedLyrics parsed, bool) {
            if (serial != loadSerial_ || (source_ != Source::File && !plainFile_))
                return;
            if (!parsed.error.isEmpty()) {
                emit notice(parsed.error);
                return;
            }
            plainFile_ = parsed.timeline.isEmpty() && !parsed.plain.trimmed().isEmpty();
            if (plainFile_) {
                sayPlain(parsed.plain);
                sourcePath_ = path;
            } else {
                setTimeline(std::move(parsed.timeline), Source::File, parsed.offset);
                fileFormat_ = parsed.format;
                // A TTML file's timing fix is the cache's, kept across a reread.
                if (const std::optional<qint64> kept = cache_.offset(query_);
                    kept && parsed.format == LyricsFormat::Ttml)
                    shownSooner_ = *kept - parsed.offset;
            }
            emit changed();
        });
}
