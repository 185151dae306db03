// SPDX-License-Identifier: GPL-3.0-or-later
// The lyrics server asked for a track that has none at hand, and what it said.
#include "TrackLyrics.h"

#include "LyricsReading.h"
#include "base/LocalPath.h"

// Asks the lyrics server about the loaded track and turns its answer into what shows. asked_ holds
// the id of the lookup awaited, 0 for none; an answer that comes under another id is dropped. An
// answer without timed lyrics is kept in the cache as a mark and said in the lyric line. A timed
// one is parsed through parseThen and shown only if loadSerial_ still names the same track.
void TrackLyrics::setOnline(bool on)
{
    online_ = on;
    if (on && !server_.isEmpty() && !trackPath_.isEmpty() && source_ == Source::None &&
        asked_ == 0 && !cache_.mark(query_))
        asked_ = lookup_.find(query_);
}

// The text is kept here as well because setOnline and askOrSay test it for emptiness before they
// ask.
void TrackLyrics::setServer(const QString& url)
{
    server_ = url;
    lookup_.setServer(QUrl(url));
}

void TrackLyrics::askOrSay()
{
    // A choice the user made holds over any lookup.
    if (const std::optional<qint64> chosen = cache_.choice(query_)) {
        // chooseNone stores 0, so the line stays empty for it; a record chosen without timed
        // lyrics (1 or more) has its mark said again.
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
        // Shown at once while the lookup runs; a timed answer replaces these words in onFound.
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

// Missing matches neither branch, so the tag's words shown during a lookup stay when the server
// has nothing.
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
        // Three separate statements: joined with ||, the first name converted would leave the
        // others in the old script.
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
    // asked_ is already 0 here, so a change of track during the parsing shows only in this count.
    const quint64 serial = loadSerial_;
    // The size is in bytes: 1000 characters count as 2000. The first function works on copies and
    // does not touch this object's members.
    parseThen(
        this, lyrics.text.size() * qsizetype(sizeof(QChar)),
        [text = lyrics.text, record = lyrics.record, cache = cache_, query = query_] {
            ParsedLyrics parsed;
            parsed.timeline = LyricTimeline(readLyrics(text, &parsed.offset));
            if (!parsed.timeline.isEmpty())
                parsed.stored = cache.storeLyrics(query, text, &parsed.storeError);
            // The record's id is kept only with its text, so that it does not stand for lyrics the
            // cache could not take.
            if (parsed.stored)
                cache.storeRecord(query, record);
            return parsed;
        },
        [this, serial](ParsedLyrics parsed, bool) {
            // Another track is loaded, but the text was stored under its own query.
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

// No mark is stored, unlike for Missing: a failure says nothing about the track, which can be
// asked for again.
void TrackLyrics::onFailed(quint64 query, const QString& reason)
{
    if (query != asked_)
        return;
    asked_ = 0;
    emit notice(reason);
}
