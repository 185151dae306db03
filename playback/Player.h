// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MediaPlayer.h"
#include "ReplayGain.h"
#include "lyrics/TrackLyrics.h"
#include "playlist/SortedTable.h"

#include <QHash>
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

// The player without its window: the media device, the playlist and its
// cursor, what plays now, the repeat switch and the end of a track. Commands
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

    // Rebuilds the playlist from the folder's sound files, in title order, and
    // selects the first title. An empty folder text changes nothing.
    void scanFolder(const QString& folder);
    // What choosing a folder does: stops what plays, scans it, and makes it
    // the current folder.
    void openFolder(const QString& folder);
    // The folder the playlist came from, as the settings keep it.
    QString currentDir() const { return currentDir_; }
    void setCurrentDir(const QString& folder) { currentDir_ = folder; }

    // Plays the selected track from its beginning. A file that cannot be
    // opened is reported through errorRaised: the user asked for it.
    void play();
    void stop();
    // Playing becomes paused and paused resumes.
    void pause();
    // One row on or back (staying at the ends) and plays; rows whose file
    // cannot be played are stepped over in the same direction.
    void next();
    void previous();
    // Whether next (step +1) or previous (-1) would leave the track they
    // step from: not at that end of the folder with repeat off.
    bool canStep(int step) const;
    // A drag of the seek bar holds the position reports until seekTo or
    // releasePosition.
    void holdPosition();
    void releasePosition();
    // Goes on from ms while a track plays; a paused track stays paused there.
    void seekTo(qint64 ms);
    // What opening a file from the desktop does: its folder becomes the
    // playlist and the file plays. False when it is no sound file, and then
    // nothing changes; *reason (when given) says what is wrong with a file
    // named as a sound file that does not play.
    bool openFile(const QString& path, QString* reason = nullptr);
    // A folder (which becomes the playlist and plays from its first title)
    // or a sound file, as given on the command line. False when it is neither.
    bool open(const QString& path, QString* reason = nullptr);
    // The playlist's tracks in its order.
    std::vector<Track> tracksInOrder() const;
    // Moves the cursor to the track of key and plays it from its start;
    // false when the playlist has no such track.
    bool playTrack(const QString& key);
    void setRepeat(bool on);
    // Takes effect at once on the track that plays.
    void setReplayGain(ReplayGainMode mode);
    ReplayGainMode replayGain() const { return replayGain_; }
    // Reports the position of a playing track (the 90 ms tick).
    void tick();
    // Moves on when the track has played to its end (the idle pass).
    void idlePass();
    // Closes the media device for good, as the program ends.
    void releaseDevice();

    PlayState state() const { return state_; }
    bool isPlaying() const { return state_ == PlayState::Playing; }
    bool isRepeatOn() const { return repeat_; }
    bool isRepeatWaitPending() const { return repeatWait_.isActive(); }
    // Position reports are running: a track plays and no drag holds them.
    bool isTicking() const { return positionTimer_.isActive() && !holding_; }
    // A press on the seek bar holds the position reports.
    bool isHeld() const { return holding_; }

    // Rows after the last complete scan, and the cursor's 1-based row (0 when empty).
    int fileCount() const { return fileCount_; }
    int cursorRow() const { return playlist_.cursorRow(); }
    // The cursor is not on the last row.
    bool hasNext() const { return fileCount_ > 0 && playlist_.rowCount() != cursorRow(); }
    const SortedTable& playlist() const { return playlist_; }
    // Moving this cursor selects a track, as next and previous do.
    SortedTable& playlist() { return playlist_; }
    // The path of the row under the cursor (set on every move, also onto a missing file).
    QString selectedFile() const { return trackFor(selectedKey_).span.path; }
    // The track of a row's key (PlaylistField::Path); an empty one for none.
    const Track& trackFor(const QString& key) const;
    // The title of the row under the cursor.
    QString cursorTitle() const;
    // The track play last started (or failed to open).
    QString currentTitle() const { return currentTitle_; }
    QString currentFile() const { return trackFor(currentKey_).span.path; }
    const Track& currentTrack() const { return trackFor(currentKey_); }
    // Its number on its album: the cue sheet's, else its tag's (0: none).
    int currentTrackNumber() const;
    // A track's title as players name it to others: the cue sheet's, its
    // tag's once read, else its title in the list (from its file name).
    QString titleOf(const QString& key) const;
    QString currentKey() const { return currentKey_; }
    // The track play would start: the cursor's, where its file exists.
    const Track& trackToPlay() const { return trackFor(deviceKey_); }
    QString trackToPlayKey() const { return deviceKey_; }
    // What the lyrics server is asked about a track that does not play:
    // its names as the lyrics lookup takes them, its length read from its file.
    LyricsQuery lyricsQueryOf(const QString& key);
    // The length of the track last started, in ms.
    qint64 length() const { return length_; }
    qint64 position() const;
    // The lyric line at position ms of the loaded lyrics; none before the
    // first line. The user's fix of their timing applies.
    std::optional<QString> lyricAt(qint64 ms) const
    {
        return lyrics_.timeline().wordsAt(ms + lyrics_.shownSoonerMs());
    }
    // The lyric row shown at position ms, how far into it that is (*into),
    // and when the line after it begins on the row's own clock (-1: none).
    const LyricRow* lyricRowAt(qint64 ms, qint64* next, qint64* into) const
    {
        const qint64 at = ms + lyrics_.shownSoonerMs();
        const LyricRow* row = lyrics_.timeline().rowAt(at, next);
        *into = row ? at - row->time : 0;
        return row;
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
    // The cursor moved onto a row whose file exists.
    void selectionChanged(const QString& title);
    // The cursor's row or the number of rows changed (row 0 of 0: empty).
    void rowChanged(int row, int count);
    // The playlist was made anew (a folder scanned).
    void playlistReplaced();
    // Where the playing track is, in ms: every tick, and after a seek.
    void positionChanged(qint64 ms);
    // A seek moved the position to ms, or a track that follows without a
    // gap began (at ms into it).
    void seeked(qint64 ms);
    // The lyric line of the playing position changed, at the moment its time
    // is heard; empty when none shows.
    void lyricLineChanged(const QString& words);
    void repeatChanged(bool on);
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
    void onCursorMoved();
    // A command failed: the error box for the user's own, a notice for the desktop's.
    void reportFailure(const QString& message);
    // Opens and starts the track; false with *error when it cannot be opened.
    bool startTrack(const QString& key, QString* error, bool* outputFault = nullptr);
    // Starts the cursor's track, or the first one after it in the direction
    // of step that plays; each one skipped gives a notice.
    bool playOnward(int step);
    void advanceAfterEnd();
    // Opens the next track that plays, so that it follows the playing one
    // without a gap; each one before it that cannot be played gives a notice.
    void queueNextTrack();
    void queueNextWhenNear(qint64 position);
    void tellSkippedAhead();
    // The queued track is heard: it is the playing track now.
    void onTrackJoined();
    // What a track that begins shows: title, length, lyrics; why its lyrics
    // cannot be read, if they cannot.
    QString showTrackBegun(const QString& key);
    double gainFor(const QString& key);
    // What the file's tag says of the track: read once, when first needed
    // (a cue sheet's track has the sheet's say instead: nothing is read).
    const FileTags& tagsOf(const QString& key);
    // Moves the cursor onto the row of key; false when none has it.
    bool locateTrack(const QString& key);
    void onRepeatWaitOver();
    // Cancels the pause before the folder starts again; true when one was pending.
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
    SortedTable playlist_;
    TrackLyrics lyrics_;
    QString lyricLine_;
    QString currentDir_;
    // The folder's tracks by key; the table's rows name them.
    QHash<QString, Track> tracks_;
    QHash<QString, FileTags> tags_; // the tracks' tags read so far
    QString selectedKey_;           // the cursor's row
    QString deviceKey_;             // what play starts: the last row moved onto whose file exists
    QString currentTitle_;
    QString currentKey_;
    qint64 length_ = 0;
    int fileCount_ = 0;
    bool loading_ = false;
    bool repeat_ = false;
    ReplayGainMode replayGain_ = ReplayGainMode::Off;
    // The next track was looked for (the file found, or none that plays).
    bool nextLookedFor_ = false;
    QString nextKey_;
    // Why the files before it cannot be played: told when they are passed.
    QStringList skippedAhead_;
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
    // The pause before a folder plays again from its first row.
    QTimer repeatWait_;
};
