// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackLyrics.h"

#include "TagLyrics.h"

#include "BesideTrackFile.h"
#include "BesideTrackSave.h"
#include "ChineseScript.h"
#include "LrcWriter.h"
#include "LyricsFiles.h"
#include "LyricsReader.h"
#include "OffsetLine.h"
#include "TrackTags.h"
#include "base/AtomicFile.h"
#include "base/LocalPath.h"
#include "base/PathText.h"
#include "base/TextFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <unistd.h>

namespace
{
// Larger than any lyrics file (the reader's own limit).
constexpr qint64 kLargestLyricsFile = 16 * 1024 * 1024;

// "0.3": tenths of a second, as the keys move them.
QString seconds(qint64 ms)
{
    return QString::number(double(qAbs(ms)) / 1000.0, 'f', ms % 100 == 0 ? 1 : 2);
}

// Lyrics this large are read and laid out on Qt's thread pool, so that the
// window's loop never waits for them (100,000 lines held it 250 ms).
constexpr qint64 kLargeLyricsBytes = 64 * 1024;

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
} // namespace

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
    keepTiming();
    timingWriter_.finishAll();
}

void TrackLyrics::setOnline(bool on)
{
    online_ = on;
    if (on && !server_.isEmpty() && !trackPath_.isEmpty() && source_ == Source::None &&
        asked_ == 0 && !cache_.mark(query_))
        asked_ = lookup_.find(query_);
}

void TrackLyrics::setServer(const QString& url)
{
    server_ = url;
    lookup_.setServer(QUrl(url));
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

void TrackLyrics::askOrSay()
{
    // A choice the user made holds over any lookup.
    if (const std::optional<qint64> chosen = cache_.choice(query_)) {
        if (const std::optional<OnlineLyrics::Kind> mark = cache_.mark(query_, true);
            mark && *chosen)
            say(mark.value());
        return;
    }
    if (const std::optional<OnlineLyrics::Kind> mark = cache_.mark(query_)) {
        say(mark.value());
        return;
    }
    // The tag's words without times, until timed ones are found.
    if (!tagPlain_.trimmed().isEmpty()) {
        sayPlain(tagPlain_);
        if (online_ && !server_.isEmpty())
            asked_ = lookup_.find(query_);
        return;
    }
    if (online_) {
        // No server that can be asked: the settings said so when read.
        if (!server_.isEmpty())
            asked_ = lookup_.find(query_);
    } else if (!hintGiven_) {
        hintGiven_ = true;
        emit hint(tr("No lyrics for this song. Lyrics can be found online: right-click the "
                     "window and choose \"Find lyrics online\"."));
    }
}

void TrackLyrics::say(OnlineLyrics::Kind kind)
{
    if (kind == OnlineLyrics::Kind::Instrumental)
        say(tr("Instrumental"));
    else if (kind == OnlineLyrics::Kind::PlainOnly)
        sayPlain(!tagPlain_.trimmed().isEmpty() ? tagPlain_ : cache_.plainLyrics(query_));
}

void TrackLyrics::onFound(quint64 query, const OnlineLyrics& lyrics)
{
    if (query != asked_)
        return;
    asked_ = 0;
    if (lyrics.kind == OnlineLyrics::Kind::Missing && !otherScriptAsked_) {
        // Records of Chinese songs are often kept in the other script than
        // the tag's: asked once more by those names, kept by the tag's.
        LyricsQuery other = query_;
        const auto convert = [](QString& name) {
            if (const std::optional<QString> converted = inTheOtherScript(name)) {
                name = *converted;
                return true;
            }
            return false;
        };
        const bool title = convert(other.title);
        const bool artist = convert(other.artist);
        const bool album = convert(other.album);
        if (title || artist || album) {
            otherScriptAsked_ = true;
            asked_ = lookup_.find(other);
            return;
        }
    }
    if (lyrics.kind != OnlineLyrics::Kind::Timed) {
        cache_.storeMark(query_, lyrics.kind, lyrics.text);
        say(lyrics.kind);
        emit changed();
        return;
    }
    const quint64 serial = loadSerial_;
    parseThen(
        this, lyrics.text.size() * qsizetype(sizeof(QChar)),
        [text = lyrics.text, record = lyrics.record, cache = cache_, query = query_] {
            ParsedLyrics parsed;
            parsed.timeline = LyricTimeline(readLyrics(text, &parsed.offset));
            if (!parsed.timeline.isEmpty())
                parsed.stored = cache.storeLyrics(query, text, &parsed.storeError);
            if (parsed.stored)
                cache.storeRecord(query, record);
            return parsed;
        },
        [this, serial](ParsedLyrics parsed, bool) {
            if (serial != loadSerial_)
                return;
            if (parsed.timeline.isEmpty()) {
                cache_.storeMark(query_, OnlineLyrics::Kind::Missing); // timed in name only
            } else {
                setTimeline(std::move(parsed.timeline), Source::Cache, parsed.offset);
                if (parsed.stored)
                    sourcePath_ = cache_.lyricsPath(query_);
                else
                    emit notice(tr("Cannot keep the lyrics found in \"%1\": %2")
                                    .arg(readablePath(cache_.folder()), parsed.storeError));
            }
            emit changed();
        });
}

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

void TrackLyrics::onFailed(quint64 query, const QString& reason)
{
    if (query != asked_)
        return;
    asked_ = 0;
    emit notice(reason);
}

void TrackLyrics::showSooner(qint64 ms)
{
    if (source_ == Source::None || source_ == Source::Said || timeline_.isEmpty())
        return;
    shownSooner_ += ms;
    const qint64 total = ownOffset_ + shownSooner_;
    emit timingShown(total > 0   ? tr("Lyrics %1 s sooner").arg(seconds(total))
                     : total < 0 ? tr("Lyrics %1 s later").arg(seconds(total))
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

bool TrackLyrics::canSaveBeside() const
{
    return !timeline_.isEmpty() && (source_ == Source::Tag || source_ == Source::Cache);
}

QString TrackLyrics::besidePath() const
{
    return besidePath_;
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

TrackLyrics::TimedSave TrackLyrics::saveTimed(const TimedTarget& target, const QString& text,
                                              bool replace, QString* error)
{
    const QString path = target.besidePath;
    if (path.isEmpty()) {
        *error = tr("No track plays");
        return TimedSave::Failed;
    }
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
    case BesideTrackSave::Outcome::NotWritten:
        break;
    }
    const bool loaded = path == besidePath();
    qint64 offset = 0;
    LyricTimeline timeline(readLyrics(text, &offset));
    if (saved.written()) {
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
    if (!cache_.storeRetimed(target.query, text, &cacheReason)) {
        *error = tr("Cannot write \"%1\": %2").arg(readablePath(path), saved.reason);
        return TimedSave::Failed;
    }
    if (loaded) {
        fileWatch_.stop();
        draft_.reset();
        shownSooner_ = 0;
        setTimeline(std::move(timeline), Source::Cache, offset);
        sourcePath_ = cache_.lyricsPath(target.query);
        fileStamp_.reset();
        emit changed();
    }
    *error = saved.reason;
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
    const BesideTrackSave saved = BesideTrackSave::write(path, *bytes, true, nullptr, fileWatch_);
    if (saved.outcome == BesideTrackSave::Outcome::BeingWritten) {
        *error = beingWritten(path);
        return false;
    }
    if (!saved.written()) {
        *error = tr("Cannot write \"%1\": %2").arg(readablePath(path), saved.reason);
        return false;
    }
    cache_.dropRetimed(target.query);
    if (which == KeptCopy::First)
        cache_.dropBackups(path); // the user's own file is back
    if (path != besidePath())
        return true;
    qint64 offset = 0;
    draft_.reset();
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
    if (!replace && pathExists(path)) {
        *error = tr("\"%1\" already exists").arg(readablePath(path));
        return false;
    }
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
    moveSooner(shownSooner_);
    shownSooner_ = 0;
    source_ = Source::File;
    sourcePath_ = path;
    fileStamp_ = fileStamp(path);
    fileWatch_.watch(path);
    return true;
}

bool TrackLyrics::canSaveIntoFile() const
{
    return source_ != Source::None && source_ != Source::Said && !timeline_.isEmpty() &&
           !trackPath_.isEmpty();
}

LyricsIntoFile TrackLyrics::intoFile(const Track& track) const
{
    LyricsIntoFile save;
    save.path = track.span.path;
    save.asRead = track.span.path == trackPath_ ? trackStamp_ : std::nullopt;
    save.manyTracks = track.isCueTrack();
    save.text = enhancedLrc(timeline_.rows(), shownSooner_);
    for (const LyricRow& row : timeline_.rows()) {
        if (row.line->role != LineRole::Romanization)
            save.lines.push_back({qMax<qint64>(0, row.time - shownSooner_), row.words()});
    }
    save.keepFolder = replacedFilesFolder(cache_.folder());
    return save;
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
