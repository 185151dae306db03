// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MediaPlayer.h"
#include "ReplayGain.h"
#include "TrackDetails.h"
#include "lyrics/LyricsClock.h"
#include "lyrics/TrackLyrics.h"
#include "queue/PlayQueue.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

// What the player is doing, as the window and the desktop show it.
enum class PlayState {
    Stopped, // nothing runs; a paused track that was stopped stays held and silent
    Playing, // a track runs, or has just ended and what comes next is on its way
    Paused,  // a track is held where it is and resumes from there
};

// The player without its window: the media device, the play queue and its
// selection, what plays now, shuffle and repeat, and the end of a track. Commands
// come in as methods; state goes out as signals. The window, the desktop's
// media controls and the command line all drive this one object.
class Player : public QObject
{
    Q_OBJECT
public:
    explicit Player(std::unique_ptr<AudioOutput> output, QObject* parent = nullptr);
    ~Player() override;

    // While one lives, the commands come from another program (the desktop's
    // media keys, a second launch): one that fails is told as a notice, since
    // a box that waits for the user would hold that program's call too.
    class DesktopCommand
    {
    public:
        explicit DesktopCommand(Player& player) : player_(player) { ++player_.desktopCommands_; }
        ~DesktopCommand() { --player_.desktopCommands_; }
        DesktopCommand(const DesktopCommand&) = delete;
        DesktopCommand& operator=(const DesktopCommand&) = delete;

    private:
        Player& player_;
    };

    // Whether path is a sound file that opens and decodes, found out without
    // touching what plays; false with *reason saying why not.
    static bool isPlayable(const QString& path, QString* reason);
    // Shows message without blocking, as a notice.
    void tell(const QString& message) { emit notice(message); }

    // Makes the queue the folder's tracks in title order (an album in CD
    // folders: its subfolders' in turn) and selects the first one. An empty
    // folder text changes nothing.
    void scanFolder(const QString& folder);
    // What choosing a folder does: stops what plays, scans it, and makes it
    // the current folder.
    void openFolder(const QString& folder);
    // The folder the queue came from, as the settings keep it; empty when
    // the queue came from elsewhere (a playlist, the user's own).
    QString currentDir() const { return currentDir_; }
    void setCurrentDir(const QString& folder) { currentDir_ = folder; }

    // Plays the selected track from its beginning. A file that cannot be
    // opened is reported through errorRaised: the user asked for it.
    void play();
    void stop();
    // Playing becomes paused and paused resumes.
    void pause();
    // One track on or back in the play order (staying at the ends) and
    // plays; tracks whose file cannot be played are stepped over in the
    // same direction. Back in shuffle goes through what played.
    void next();
    void previous();
    // Whether next (step +1) or previous (-1) would leave the track they
    // step from: not at that end of the queue with repeat off.
    bool canStep(int step) const;
    // A drag of the seek bar holds the position reports until seekTo or
    // releasePosition.
    void holdPosition();
    void releasePosition();
    // Goes on from ms while a track plays; a paused track stays paused there.
    void seekTo(qint64 ms);
    // What opening a file from the desktop does: its folder becomes the
    // queue and the file plays. False when it is no sound file, and then
    // nothing changes; *reason (when given) says what is wrong with a file
    // named as a sound file that does not play.
    bool openFile(const QString& path, QString* reason = nullptr);
    // A folder (which becomes the queue and plays from its first title), a
    // playlist or a sound file, as given on the command line. False when
    // it is none of them, with *reason.
    bool open(const QString& path, QString* reason = nullptr);
    // Makes the queue the tracks a playlist names and plays the first that
    // plays; false (and nothing changes) when it names none, with *reason.
    bool openPlaylist(const QString& path, QString* reason = nullptr);
    // Makes the queue these tracks, with the one at place selected; what
    // plays stops. From a playlist or the user's own queue: no folder.
    void setQueue(std::vector<Track> tracks, int place = 0);
    // The same for a queue kept from before, in the shuffled order it had
    // (places in tracks; empty or not a whole order: a new one).
    void restoreQueue(std::vector<Track> tracks, const std::vector<int>& playOrder);

    const PlayQueue& queue() const { return queue_; }
    // Selects the track at a place of the play order, as next and previous
    // do (the selection's lyrics show while nothing plays).
    void select(int place);
    bool selectTrack(TrackId id);
    // Selects the track and plays it from its start; false when the queue
    // has no such track.
    bool playTrack(TrackId id);
    // The queue's edits (places in the play order). What plays goes on;
    // the track decoded ahead is chosen again.
    void playNext(const std::vector<int>& places);
    void addToQueue(std::vector<Track> tracks);
    void playNext(std::vector<Track> tracks);
    void removeFromQueue(const std::vector<int>& places);
    void moveInQueue(const std::vector<int>& places, int to);
    void clearQueue();

    // The repeat switch: on is repeat of the whole queue.
    void setRepeat(bool on) { setRepeatMode(on ? RepeatMode::All : RepeatMode::Off); }
    void setRepeatMode(RepeatMode mode);
    RepeatMode repeatMode() const { return repeat_; }
    void setShuffle(ShuffleMode mode);
    ShuffleMode shuffle() const { return queue_.shuffle(); }
    // Takes effect at once on the track that plays.
    void setReplayGain(ReplayGainMode mode);
    ReplayGainMode replayGain() const { return replayGain_; }
    // Reports the position of a playing track (the 90 ms tick).
    void tick();
    // Closes the media device for good, as the program ends.
    void releaseDevice();

    PlayState state() const { return state_; }
    bool isPlaying() const { return state_ == PlayState::Playing; }
    bool isRepeatOn() const { return repeat_ == RepeatMode::All; }
    bool isRepeatWaitPending() const { return repeatWait_.isActive(); }
    // Position reports are running: a track plays and no drag holds them.
    bool isTicking() const { return positionTimer_.isActive() && !holding_; }
    // A press on the seek bar holds the position reports.
    bool isHeld() const { return holding_; }

    // Tracks in the queue, and the selection's 1-based place in the play
    // order (0 when empty).
    int fileCount() const { return queue_.size(); }
    int cursorRow() const { return queue_.current() + 1; }
    // The path of the selected track (set on every move, also onto a missing file).
    QString selectedFile() const { return queue_.trackAt(queue_.current()).span.path; }
    const Track& trackOf(TrackId id) const { return queue_.track(id); }
    // The title of the selected track.
    QString cursorTitle() const { return queue_.trackAt(queue_.current()).title; }
    // The track play last started (or failed to open).
    QString currentTitle() const { return currentTitle_; }
    QString currentFile() const { return currentTrack().span.path; }
    const Track& currentTrack() const { return queue_.track(currentId_); }
    TrackId currentId() const { return currentId_; }
    // Its number on its album: the cue sheet's, else its tag's (0: none).
    int currentTrackNumber() const { return currentTrack().number; }
    // A track's title as players name it to others: the cue sheet's, its
    // tag's once read, else its title in the list (from its file name).
    QString titleOf(TrackId id) const { return queue_.track(id).listTitle(); }
    // The track play would start: the selection's, where its file exists.
    const Track& trackToPlay() const { return queue_.track(deviceId_); }
    TrackId trackToPlayId() const { return deviceId_; }
    // The track that plays after the current one ends, as the play order
    // stands now (kNoTrackId: none).
    TrackId followingId() const;
    // What the lyrics server is asked about a track that does not play:
    // its names as the lyrics lookup takes them, its length read from its file.
    LyricsQuery lyricsQueryOf(TrackId id);
    // The length of the track last started, in ms.
    qint64 length() const { return length_; }
    qint64 position() const;
    // The lyric line at position ms of the loaded lyrics; none before the
    // first line. The user's fix of their timing applies.
    std::optional<QString> lyricAt(qint64 ms) const
    {
        const LyricMoment moment = LyricMoment::of(lyrics_.timeline(), ms, lyrics_.shownSoonerMs());
        return moment.row ? std::optional<QString>(moment.row->words()) : std::nullopt;
    }
    // Where the lyrics stand now, for every view alike: at the position of
    // the last tick while one plays (the window's line, the panel and
    // desktop lyrics step on it together), the user's fix applied.
    LyricMoment lyricMoment() const
    {
        return LyricMoment::of(lyrics_.timeline(),
                               clockPosition_ >= 0 ? clockPosition_ : position(),
                               lyrics_.shownSoonerMs());
    }
    // The same at position ms.
    LyricMoment lyricMomentAt(qint64 ms) const
    {
        return LyricMoment::of(lyrics_.timeline(), ms, lyrics_.shownSoonerMs());
    }
    bool hasLyrics() const { return !lyrics_.timeline().isEmpty(); }
    // Where the lyrics come from, their timing, online lookup.
    TrackLyrics& lyrics() { return lyrics_; }
    const TrackLyrics& lyrics() const { return lyrics_; }
    // The lyric line of the playing position, as last reported.
    QString lyricLine() const { return lyricLine_; }
    // Null once released.
    MediaPlayer* device() const { return device_.get(); }

signals:
    void stateChanged(PlayState state);
    // A track started, with its length in ms; a length of -1 means its file
    // could not be opened.
    void trackChanged(const QString& title, const QString& path, qint64 length);
    // The selection moved onto a track whose file exists.
    void selectionChanged(const QString& title);
    // The selection's place or the number of tracks changed (0 of 0: empty).
    void rowChanged(int row, int count);
    // The queue was made anew (a folder scanned, a playlist opened) or
    // edited (tracks added, moved, removed), or its play order changed.
    void queueChanged();
    // The tags of these tracks were read: their names and lengths are known.
    void tracksRead(const std::vector<TrackId>& ids);
    // Where the playing track is, in ms: every tick, and after a seek.
    void positionChanged(qint64 ms);
    // A seek moved the position to ms, or a track that follows without a
    // gap began (at ms into it).
    void seeked(qint64 ms);
    // The lyric line of the playing position changed, at the moment its time
    // is heard; empty when none shows.
    void lyricLineChanged(const QString& words);
    // The repeat switch (on: the whole queue) and the repeat mode.
    void repeatChanged(bool on);
    void repeatModeChanged(RepeatMode mode);
    void shuffleChanged(ShuffleMode mode);
    // The lyrics of the playing track changed (an answer came, the user
    // fixed their timing, their file was saved).
    void lyricsChanged();
    // A command the user gave failed; the window shows it in the error box.
    void errorRaised(const QString& message);
    // Something went wrong on the way that must not stop the music (a file
    // skipped, lyrics that cannot be read): shown without blocking.
    void notice(const QString& message);
    // A tip or what a key did, shown as a notice is; no fault.
    void hint(const QString& message);
    // The lyrics' timing was moved by the user: how far, in words.
    void timingShown(const QString& text);

private:
    // What moving the selection does: the device is given its file, and
    // its lyrics show while nothing plays.
    void onSelected();
    void moveSelection(int place);
    // The queue changed under what plays: the counter is told, and the
    // track decoded ahead is chosen again.
    void afterQueueEdit();
    // Where play next puts tracks: after this one.
    TrackId playsNow() const;
    // A command failed: the error box for the user's own, a notice for the desktop's.
    void reportFailure(const QString& message);
    // Opens and starts the track; false with *error when it cannot be opened.
    bool startTrack(TrackId id, QString* error, bool* outputFault = nullptr);
    // Starts the selected track, or the first one after it in the direction
    // of step that plays; each one skipped gives a notice.
    bool playOnward(int step);
    // The media player says the open file played to its end.
    void onTrackEnded();
    void advanceAfterEnd();
    // The track that follows id when it ends by itself: itself with repeat
    // one, else the next in the play order (kNoTrackId past the end).
    int placeAfterEnd(int place) const;
    // Opens the next track that plays, so that it follows the playing one
    // without a gap; each one before it that cannot be played gives a notice.
    void queueNextTrack();
    void queueNextWhenNear(qint64 position);
    // What was decoded ahead is dropped, to be chosen again at the next tick.
    void rechooseNext();
    void tellSkippedAhead();
    // The queued track is heard: it is the playing track now.
    void onTrackJoined();
    // What a track that begins shows: title, length, lyrics; why its lyrics
    // cannot be read, if they cannot.
    QString showTrackBegun(TrackId id);
    double gainFor(TrackId id);
    // What the file's tag says of the track, read when it is selected or
    // plays; its names go into its record. A cue sheet's track has the
    // sheet's say instead: nothing is read.
    const FileTags& tagsOf(TrackId id);
    void takeTags(TrackId id, const FileTags& tags);
    void readTagsInBackground();
    void onTagsRead(const std::vector<TrackDetail>& details);
    void onRepeatWaitOver();
    // Cancels the pause before the queue starts again; true when one was pending.
    bool cancelRepeatWait();
    void stepAndPlay(int step);
    // Ends what plays and shows the stopped state.
    void showStopped();
    void setState(PlayState state);
    void clearLyricLine();
    void onOutputLost();
    void tryRecovery();
    // Tells the line of the playing position, and arms the line timer for
    // the moment the next line begins.
    void followLyrics();

    std::unique_ptr<MediaPlayer> device_;
    PlayQueue queue_;
    TrackLyrics lyrics_;
    QString lyricLine_;
    // The lyrics' clock for the views: the position at the last tick, seek or
    // line change (-1: none since the track began).
    qint64 clockPosition_ = -1;
    void tellPosition(qint64 ms);
    QString currentDir_;
    // The tags read last, with the lyrics they hold (the queue's records
    // keep the names only).
    TrackId tagsId_ = kNoTrackId;
    FileTags tags_;
    TrackDetailsReader tagReader_;
    TrackId deviceId_ = kNoTrackId;  // what play starts: the last track selected whose file exists
    TrackId currentId_ = kNoTrackId; // what play last started
    QString currentTitle_;
    qint64 length_ = 0;
    RepeatMode repeat_ = RepeatMode::Off;
    ReplayGainMode replayGain_ = ReplayGainMode::Off;
    // The next track was looked for (the file found, or none that plays).
    bool nextLookedFor_ = false;
    TrackId nextId_ = kNoTrackId;
    // Why the files before it cannot be played: told when they are passed.
    QStringList skippedAhead_;
    quint32 shuffleSeed_;
    bool holding_ = false;
    PlayState state_ = PlayState::Stopped;
    QTimer positionTimer_;
    // Fires when the next lyric line begins, so that it shows at its time
    // rather than at the next 90 ms tick.
    QTimer lineTimer_;
    // While the sound output is away: tries to bring it back, then gives up.
    QTimer recovery_;
    int recoveryTries_ = 0;
    // Paused because the sound server stayed away, not by the user: play
    // resumes there rather than from the track's beginning.
    bool pausedByLostOutput_ = false;
    int desktopCommands_ = 0;
    // The pause before the queue plays again from its first track.
    QTimer repeatWait_;
};
