// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ChineseScript.h"
#include "LyricTimeline.h"
#include "LyricsCache.h"
#include "LyricsFileWatch.h"
#include "LyricsIntoFile.h"
#include "LyricsLookup.h"
#include "LyricsReader.h"
#include "LyricsSources.h"
#include "ShownLyrics.h"
#include "TimingWriter.h"
#include "base/Track.h"
#include "tags/FileTags.h"

#include <QObject>

// The lyrics of the playing track and where they came from: the first of
// the sources (LyricsResolver) that has them: the user's own timing kept in
// the cache, the lyrics file beside the track, the user's choice, the
// cache's copy, its tag, or the lyrics server when online lookup is on (the
// answer comes later, and changed() says so). It holds the jobs together,
// each in a file of its own: asking online (TrackLyricsOnline), the user's
// choice (TrackLyricsChoice), the timing fix and the timing draft
// (TrackLyricsTiming), saves and backups (TrackLyricsSaves, through
// BesideTrackSave), the file watched (LyricsFileWatch), the lyrics as shown
// (ShownLyrics).
class TrackLyrics : public QObject
{
    Q_OBJECT
public:
    explicit TrackLyrics(QObject* parent = nullptr);
    ~TrackLyrics() override;

    // Switched on while a track without lyrics plays, the server is asked
    // for it at once.
    void setOnline(bool on);
    bool isOnline() const { return online_; }
    // An empty url: no server can be asked, and none is.
    void setServer(const QString& url);
    QString server() const { return server_; }
    void setCache(const LyricsCache& cache) { cache_ = cache; }
    const LyricsCache& cache() const { return cache_; }

    // A track starts: its lyrics from what it has at hand; the server is
    // asked when none is and lookup is on. The timing fixed for the track
    // before is kept first. *error says why a lyrics file that exists could
    // not be read.
    // tags: what the track's file's tag says (read once by the caller).
    void load(const Track& track, const FileTags& tags, qint64 lengthMs, QString* error);
    void load(const QString& trackPath, qint64 lengthMs, QString* error)
    {
        Track track;
        track.span.path = trackPath;
        load(track, readFileTags(trackPath), lengthMs, error);
    }
    // The lyrics of a track that does not play yet, for a look ahead: the
    // file beside it or its tag only. False when it has neither.
    bool preview(const Track& track, const FileTags& tags);
    // Nothing plays: the timing fixed is kept, the lyrics dropped.
    void clear();

    // The lyrics as shown: in the script chosen (the files and the cache
    // keep them as written).
    const LyricTimeline& timeline() const
    {
        return draft_ ? *draft_ : shown_.transforms() ? shown_.timeline() : timeline_;
    }
    // Converts what shows from now on, the lyrics at hand included.
    void setScript(ChineseScript script);
    ChineseScript script() const { return shown_.script(); }
    // A romanized line under each line that needs one (made off the
    // window's thread: changed() says when they are there).
    void setRomanized(bool on);
    bool isRomanized() const { return shown_.isRomanized(); }
    // The artist, title and album the track was looked up by.
    const LyricsQuery& track() const { return query_; }
    // How much sooner than their own times the lines show, in ms.
    qint64 shownSoonerMs() const { return draft_ ? 0 : shownSooner_; }
    // `[` and `]`: 100 ms sooner or later, told through timingShown.
    void showSooner(qint64 ms);
    // Writes the timing fixed where the lyrics came from.
    void keepTiming();
    // The lyrics as a lyrics file, with the timing fixed.
    QString timedText() const { return timeline().timedText(shownSooner_); }

    // The user's choice from a search for the playing track: shown at once,
    // kept in the cache for it (in place of what the lookup found) with the
    // record's id, so that no later lookup replaces it; a file beside the
    // track still comes first at the next play, until these are saved
    // beside it. False with *error when it cannot be kept (it shows all the
    // same).
    bool useChosen(const LyricsRecord& record, QString* error);
    // "No lyrics for this track": none shown or looked up until the user
    // chooses again.
    bool chooseNone(QString* error);
    // The record chosen for the track (0: none), if the user chose.
    std::optional<qint64> chosenRecord() const { return cache_.choice(query_); }
    // The server's record the lyrics shown come from: the user's choice, or
    // what the lookup found; 0 when they come from none (a file, a tag).
    qint64 recordInUse() const;

    // Lyrics being timed by the user, shown in place of the track's own
    // (at their times as stamped) until endDraft or the next track.
    void showDraft(std::vector<LyricRow> rows);
    void endDraft();
    bool isDraftShown() const { return draft_.has_value(); }
    // The lyrics as written, for the user to retime; none when what shows is
    // a line of the player's own ("Instrumental", "Only unsynchronized
    // lyrics exist…").
    const LyricTimeline& writtenTimeline() const
    {
        static const LyricTimeline none;
        return source_ == Source::Said ? none : timeline_;
    }
    // Plain lyrics the track has, for the user to time: a lyrics file
    // beside it without times, its tag's, or the server's; empty when none.
    QString plainTextAtHand() const;
    // Where lyrics the user timed go: the .lrc beside the track, else the
    // cache's copy for the track's names.
    struct TimedTarget {
        QString besidePath;
        LyricsQuery query;
    };
    TimedTarget timedTarget() const { return {besidePath(), query_}; }
    enum class TimedSave { Beside, InCache, Failed };
    // Writes text (a whole lyrics file) as the .lrc beside the track, an
    // existing one only when replace (its bytes kept in the cache to be
    // restored); where the folder cannot take it, in the cache, which comes
    // before the folder's file from then on. When the track is the one
    // loaded, the lyrics shown switch to it at once.
    TimedSave saveTimed(const TimedTarget& target, const QString& text, bool replace,
                        QString* error);
    // Whether a file a save replaced there can be restored: the last one
    // replaced, or the file as it was before Orvel first replaced it (only
    // when it differs from the last).
    using KeptCopy = LyricsCache::KeptCopy;
    bool hasBackup(const TimedTarget& target, KeptCopy which = KeptCopy::Last) const;
    // Puts its bytes back, byte for byte (and shows them when the track is
    // the one loaded). With the first copy back, no copy is kept any more.
    bool restoreBackup(const TimedTarget& target, QString* error, KeptCopy which = KeptCopy::Last);

    // Plain lyrics (words without times) are what the track has: the line
    // says so, and plainTextAtHand() holds them.
    bool hasPlainLyricsOnly() const
    {
        return source_ == Source::Said && !plainTextAtHand().isEmpty();
    }
    // Whether there are lyrics that do not come from a file beside the track.
    bool canSaveBeside() const;
    // The .lrc a save would write.
    QString besidePath() const;
    // Writes them there (UTF-8, atomically); an existing file only when
    // replace. False with *error when not written.
    bool saveBeside(bool replace, QString* error);
    // Lyrics read from timed text, which other players may not read: they
    // can be written beside the track as enhanced LRC (word times kept).
    bool canSaveAsLrc() const;
    // Writes them to besidePath() (UTF-8, atomically), with the timing
    // fixed; an existing file only when replace. The timed text still comes
    // first at the next play. False with *error when not written.
    bool saveAsLrc(bool replace, QString* error);
    // Lyrics at hand, which can be written into the track's own tag.
    bool canSaveIntoFile() const;
    // What a save into the track's file writes: the lyrics as written, with
    // the timing fixed, checked against the file as it was when read.
    LyricsIntoFile intoFile(const Track& track) const;
    // The track's file was written by Orvel (its lyrics saved into it): it
    // is read as it is now, for the next save.
    void trackFileWritten();
    // What the user is told when a file beside the track is not written
    // because another program is writing it.
    static QString beingWritten(const QString& path);

signals:
    // The lyrics changed while the track plays (an answer came, the lyrics
    // file was saved).
    void changed();
    // Something to tell the user, in the lyric line for a moment.
    void notice(const QString& message);
    // The same, but no fault: a tip, or what a key did.
    void hint(const QString& message);
    // How much sooner or later than their own times the lines now show, in
    // words ("Lyrics 0.3 s sooner"), after each `[` or `]`.
    void timingShown(const QString& text);

private:
    enum class Source { None, File, Tag, Cache, Said };
    void setRows(std::vector<LyricRow> rows, Source source, qint64 ownOffset);
    void setTimeline(LyricTimeline timeline, Source source, qint64 ownOffset);
    // The lines as shown, again from timeline_.
    void convertShown();
    // The user chooses for the playing track; false when none plays.
    bool beginChoice();
    // Moves the lyrics as written and as shown alike.
    void moveSooner(qint64 ms);
    // A line of our own in place of lyrics (instrumental, plain only, hint).
    void say(const QString& line);
    // What the server said instead of lyrics (or the cache kept of it), shown.
    void say(OnlineLyrics::Kind kind);
    // No lyrics at hand: what the server said before, or ask it, or a hint.
    void askOrSay();
    // After the file beside the track (none, or none to read): the user's
    // choice, the copy kept in the cache, the tag's, or the lookup. later:
    // called once load() has returned, so that changed() is due.
    void loadKept(std::vector<LyricRow> tagRows, bool later);
    LyricsAtHand atHand(const QString& lyricsFile, bool tagHasLyrics) const;
    static QString noLyricsIn(const QString& file);
    // Plain lyrics, words without times: the line says so, the panel and the
    // timing editor take the words.
    void sayPlain(const QString& plain);
    void onFound(quint64 query, const OnlineLyrics& lyrics);
    void onFailed(quint64 query, const QString& reason);
    void rereadFile();

    LyricsResolver resolver_;
    LyricsLookup lookup_;
    LyricsCache cache_;
    QString server_;
    bool online_ = false;
    bool hintGiven_ = false;
    bool converterFailureTold_ = false; // once a run
    QString trackPath_;
    QString besidePath_; // where a save beside the track writes
    LyricsQuery query_;
    quint64 asked_ = 0;             // the query whose answer is awaited
    bool otherScriptAsked_ = false; // asked again by its names in the other script
    quint64 loadSerial_ = 0; // counts the tracks loaded: a late reading of another is dropped
    LyricTimeline timeline_; // as written
    std::optional<LyricTimeline> draft_; // being timed by the user
    QString tagPlain_;                   // the track's tag's plain lyrics
    bool plainFile_ = false; // the lyrics file beside the track holds words without times
    // What plainTextAtHand found, read once for the lyrics at hand.
    mutable std::optional<QString> plainAtHand_;
    ShownLyrics shown_; // converted and read, as the user chose
    Source source_ = Source::None;
    QString sourcePath_;                          // the lyrics file or the cached copy
    LyricsFormat fileFormat_ = LyricsFormat::Lrc; // the lyrics file's
    qint64 ownOffset_ = 0;                        // what the lyrics' own [offset:] said
    qint64 shownSooner_ = 0;                      // fixed by the user since
    bool writeFailureTold_ = false;
    std::optional<FileStamp> fileStamp_;  // the lyrics file as it was read
    std::optional<FileStamp> trackStamp_; // the track's file as its tag was read
    TimingWriter timingWriter_;
    LyricsFileWatch fileWatch_;
};
