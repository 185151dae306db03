// SPDX-License-Identifier: GPL-3.0-or-later
#include "Player.h"

#include "base/AudioContainer.h"
#include "base/LocalPath.h"
#include "base/PathText.h"
#include "decoders/AudioFile.h"
#include "lyrics/EmbeddedCue.h"
#include "lyrics/TrackTags.h"
#include "playlist/FolderScan.h"
#include "playlist/PlaylistTable.h"

#include <QFileInfo>

#include <limits>
#include <utility>

namespace
{
// How often, and how long, a lost sound output is asked for again.
constexpr int kRecoveryIntervalMs = 500;
// How long before a track's end the next one is opened: ahead of the sound
// output's buffer, with room for a slow disk.
constexpr qint64 kNextTrackLeadMs = 5000;
constexpr int kRecoveryTries = 10;
} // namespace

Player::Player(std::unique_ptr<AudioOutput> output, QObject* parent)
    : QObject(parent), device_(std::make_unique<MediaPlayer>(std::move(output))),
      playlist_(makePlaylistTable())
{
    positionTimer_.setInterval(90);
    repeatWait_.setSingleShot(true);
    repeatWait_.setInterval(2000);
    connect(&positionTimer_, &QTimer::timeout, this, &Player::tick);
    connect(&repeatWait_, &QTimer::timeout, this, &Player::onRepeatWaitOver);
    lineTimer_.setSingleShot(true);
    lineTimer_.setTimerType(Qt::PreciseTimer);
    connect(&lineTimer_, &QTimer::timeout, this, &Player::followLyrics);
    recovery_.setInterval(kRecoveryIntervalMs);
    connect(&recovery_, &QTimer::timeout, this, &Player::tryRecovery);
    connect(device_.get(), &MediaPlayer::outputLost, this, &Player::onOutputLost);
    connect(device_.get(), &MediaPlayer::joined, this, &Player::onTrackJoined);
    connect(&lyrics_, &TrackLyrics::notice, this, &Player::notice);
    connect(&lyrics_, &TrackLyrics::hint, this, &Player::hint);
    connect(&lyrics_, &TrackLyrics::timingShown, this, &Player::timingShown);
    connect(&lyrics_, &TrackLyrics::changed, this, [this] {
        emit lyricsChanged();
        followLyrics();
    });
    // Runs nested in the table operation that moved the cursor.
    playlist_.onScroll = [this] { onCursorMoved(); };
}

Player::~Player()
{
    playlist_.onScroll = nullptr;
}

void Player::scanFolder(const QString& folder)
{
    if (folder.isEmpty())
        return;
    loading_ = true;
    playlist_.close();
    playlist_.open();
    playlist_.holdScrollNotices();
    tracks_.clear();
    tags_.clear(); // read again: the files may have changed
    FolderTracks found = tracksIn(folder, &readEmbeddedCue);
    for (size_t i = 0; i < found.tracks.size(); ++i) {
        Track& track = found.tracks[i];
        playlist_.append();
        playlist_.field(PlaylistField::Order).setAsString(found.sortKeys[qsizetype(i)]);
        playlist_.field(PlaylistField::Title).setAsString(track.title);
        playlist_.field(PlaylistField::Path).setAsString(track.key);
        playlist_.post();
        const QString key = track.key;
        tracks_.insert(key, std::move(track));
    }
    playlist_.releaseScrollNotices();
    fileCount_ = playlist_.rowCount();
    loading_ = false;
    // The sound output joins the sink now, in the format of most tracks, so
    // that the first play is not held up by a sink that was idle.
    if (fileCount_ > 0)
        device_->output()->prepare(PcmFormat{44100, 2});
    playlist_.first();
    if (fileCount_ == 0)
        emit rowChanged(0, 0);
    emit playlistReplaced();
}

std::vector<Track> Player::tracksInOrder() const
{
    std::vector<Track> tracks;
    tracks.reserve(size_t(playlist_.rowCount()));
    for (int row = 0; row < playlist_.rowCount(); ++row)
        tracks.push_back(trackFor(playlist_.valueAt(row, PlaylistField::Path)));
    return tracks;
}

const Track& Player::trackFor(const QString& key) const
{
    static const Track none;
    const auto found = tracks_.constFind(key);
    return found == tracks_.constEnd() ? none : *found;
}

bool Player::locateTrack(const QString& key)
{
    return !key.isEmpty() && playlist_.locate(PlaylistField::Path, key);
}

void Player::openFolder(const QString& folder)
{
    cancelRepeatWait();
    if (isPlaying())
        stop();
    scanFolder(folder);
    currentDir_ = folder;
}

QString Player::cursorTitle() const
{
    return playlist_.value(PlaylistField::Title);
}

void Player::reportFailure(const QString& message)
{
    if (desktopCommands_ > 0)
        emit notice(message);
    else
        emit errorRaised(message);
}

bool Player::isPlayable(const QString& path, QString* reason)
{
    return openAudioFile(path, reason) != nullptr;
}

void Player::onCursorMoved()
{
    if (fileCount_ == 0)
        return;
    selectedKey_ = playlist_.value(PlaylistField::Path);
    if (loading_)
        return;
    emit rowChanged(cursorRow(), fileCount_);
    const Track& track = trackFor(selectedKey_);
    if (!pathExists(track.span.path) || !device_)
        return;
    emit selectionChanged(cursorTitle());
    device_->setSource(track.span);
    deviceKey_ = selectedKey_;
    if (isPlaying())
        return; // a playing track keeps its lyrics; play loads the next one's
    // Only a look ahead: a file that cannot be read is reported when it
    // plays. A track with no lyrics at hand leaves the rows as they are.
    lyrics_.preview(track, tagsOf(selectedKey_));
}

void Player::play()
{
    cancelRepeatWait();
    if (!device_)
        return;
    if (pausedByLostOutput_ && state_ == PlayState::Paused && deviceKey_ == currentKey_) {
        pause(); // resumes where the sound server left it
        return;
    }
    if (!pathExists(device_->fileName()))
        return;
    QString error;
    bool outputFault = false;
    if (startTrack(deviceKey_, &error, &outputFault))
        return;
    // From the desktop (the media keys, a sound applet) no box is seen: the
    // track is said, and the next one that plays starts, as at a track's end.
    if (desktopCommands_ > 0 && !outputFault && locateTrack(deviceKey_) &&
        cursorRow() < playlist_.rowCount()) {
        emit notice(error);
        playlist_.next();
        if (!playOnward(+1))
            showStopped();
        return;
    }
    showStopped();
    reportFailure(error);
}

const FileTags& Player::tagsOf(const QString& key)
{
    auto found = tags_.find(key);
    if (found == tags_.end()) {
        const Track& track = trackFor(key);
        found = tags_.insert(key, track.isCueTrack() || track.span.path.isEmpty()
                                      ? FileTags{}
                                      : readFileTags(track.span.path));
    }
    return *found;
}

LyricsQuery Player::lyricsQueryOf(const QString& key)
{
    const Track& track = trackFor(key);
    QString error;
    const std::unique_ptr<AudioDecoder> decoder = openAudioSpan(track.span, &error);
    const qint64 ms = decoder ? decoder->format().framesToMs(decoder->lengthFrames()) : 0;
    return lyricsQueryFor(track, tagsOf(key), int((ms + 500) / 1000));
}

int Player::currentTrackNumber() const
{
    const Track& track = currentTrack();
    if (track.isCueTrack())
        return track.number;
    const auto tags = tags_.constFind(currentKey_);
    return tags == tags_.constEnd() ? 0 : tags->number;
}

QString Player::titleOf(const QString& key) const
{
    const Track& track = trackFor(key);
    if (track.isCueTrack())
        return track.title;
    const auto tags = tags_.constFind(key);
    return tags == tags_.constEnd() || tags->title.isEmpty() ? track.title : tags->title;
}

double Player::gainFor(const QString& key)
{
    // A cue sheet's track has the sheet's gains.
    if (replayGain_ == ReplayGainMode::Off)
        return 1.0;
    const Track& track = trackFor(key);
    return replayGainFactor(track.isCueTrack() ? track.loudness : tagsOf(key).loudness,
                            replayGain_);
}

bool Player::startTrack(const QString& key, QString* error, bool* outputFault)
{
    recovery_.stop();
    pausedByLostOutput_ = false;
    lyrics_.clear();
    clearLyricLine();
    const Track& track = trackFor(key);
    currentTitle_ = track.title;
    currentKey_ = key;
    nextLookedFor_ = false;
    nextKey_.clear();
    skippedAhead_.clear();
    try {
        device_->setSource(track.span);
        device_->open();
        device_->setGain(gainFor(key));
    } catch (const AppError& failure) {
        if (outputFault)
            *outputFault = dynamic_cast<const AudioOutputError*>(&failure) != nullptr;
        // Open closed what was open: nothing runs now. What the player
        // shows next is the caller's to say: another track, or a stop.
        *error = failure.message();
        positionTimer_.stop();
        length_ = -1;
        emit trackChanged(currentTitle_, track.span.path, length_);
        return false;
    }
    device_->play();
    const QString lyricsError = showTrackBegun(key);
    holding_ = false;
    positionTimer_.start();
    setState(PlayState::Playing);
    followLyrics();
    if (!lyricsError.isEmpty())
        emit notice(lyricsError);
    queueNextWhenNear(0);
    return true;
}

QString Player::showTrackBegun(const QString& key)
{
    const Track& track = trackFor(key);
    currentTitle_ = track.title;
    currentKey_ = key;
    length_ = device_->length();
    QString lyricsError;
    lyrics_.load(track, tagsOf(key), length_, &lyricsError);
    emit trackChanged(currentTitle_, track.span.path, length_);
    return lyricsError;
}

void Player::queueNextWhenNear(qint64 position)
{
    // The next track is opened well before the end: a file that cannot be
    // played is found while this one still plays. A short track looks at
    // once, before the output has read it to its end.
    if (!nextLookedFor_ && isPlaying() && length_ - position <= kNextTrackLeadMs)
        queueNextTrack();
}

void Player::queueNextTrack()
{
    nextLookedFor_ = true;
    nextKey_.clear();
    skippedAhead_.clear();
    int row = -1;
    for (int at = 0; at < playlist_.rowCount() && row < 0; ++at) {
        if (playlist_.valueAt(at, PlaylistField::Path) == currentKey_)
            row = at;
    }
    if (row < 0)
        return;
    for (int at = row + 1; at < playlist_.rowCount(); ++at) {
        const QString key = playlist_.valueAt(at, PlaylistField::Path);
        const Track& track = trackFor(key);
        QString error;
        if (device_->queueNext(track.span, gainFor(key), &error)) {
            nextKey_ = key;
            return;
        }
        if (error.isEmpty())
            return; // nothing can be queued now (a joint is under way)
        skippedAhead_ << error;
    }
}

void Player::tellSkippedAhead()
{
    const QStringList told = std::exchange(skippedAhead_, {});
    for (const QString& message : told)
        emit notice(message);
}

void Player::onTrackJoined()
{
    tellSkippedAhead();
    nextLookedFor_ = false;
    const QString key = std::exchange(nextKey_, {});
    // The cursor follows, as a step of next would move it.
    locateTrack(key);
    lyrics_.clear();
    clearLyricLine();
    const QString lyricsError = showTrackBegun(key);
    // The position went from the end of one track to the start of the
    // next without a start: clients that carry it on are told.
    const qint64 at = position();
    emit positionChanged(at);
    emit seeked(at);
    followLyrics();
    if (!lyricsError.isEmpty())
        emit notice(lyricsError);
    queueNextWhenNear(at);
}

bool Player::playOnward(int step)
{
    for (;;) {
        const QString key = playlist_.value(PlaylistField::Path);
        deviceKey_ = key;
        QString error;
        bool outputFault = false;
        if (startTrack(key, &error, &outputFault))
            return true;
        emit notice(error);
        if (outputFault)
            return false; // no other file would play either
        const bool atEnd = step > 0 ? cursorRow() >= playlist_.rowCount() : cursorRow() <= 1;
        if (atEnd)
            return false;
        step > 0 ? playlist_.next() : playlist_.previous();
    }
}

void Player::stop()
{
    cancelRepeatWait();
    if (fileCount_ <= 0)
        return;
    showStopped();
}

void Player::showStopped()
{
    // A paused track stays open and paused; the next play closes it.
    if (isPlaying() && device_ && device_->mode() != MediaMode::NotReady) {
        device_->stop();
        device_->close();
    }
    positionTimer_.stop();
    lineTimer_.stop();
    recovery_.stop();
    pausedByLostOutput_ = false;
    lyrics_.clear();
    clearLyricLine();
    setState(PlayState::Stopped);
}

void Player::pause()
{
    if (cancelRepeatWait()) {
        // The folder was about to start again: pausing keeps it from starting.
        showStopped();
        return;
    }
    if (!device_)
        return;
    const bool wasPlaying = isPlaying();
    try {
        device_->pause();
    } catch (const AppError& failure) {
        reportFailure(failure.message());
        return;
    }
    if (!wasPlaying && device_->mode() == MediaMode::Paused) {
        // The output is still away: a notice, as the music's own faults are.
        const QString why = device_->outputError();
        emit notice(why.isEmpty() ? tr("The sound server is away: play goes on when it is back")
                                  : why);
        return;
    }
    pausedByLostOutput_ = false;
    if (wasPlaying) {
        positionTimer_.stop();
        lineTimer_.stop();
        setState(PlayState::Paused);
    } else {
        holding_ = false;
        positionTimer_.start();
        setState(PlayState::Playing);
        followLyrics();
    }
}

void Player::next()
{
    stepAndPlay(+1);
}

void Player::previous()
{
    stepAndPlay(-1);
}

bool Player::canStep(int step) const
{
    if (fileCount_ <= 0)
        return false;
    if (repeat_)
        return true;
    // Where a step starts from: the track that played last, or the cursor.
    const QString from =
        tracks_.contains(currentKey_) ? currentKey_ : playlist_.value(PlaylistField::Path);
    const int end = step > 0 ? playlist_.rowCount() - 1 : 0;
    return playlist_.valueAt(end, PlaylistField::Path) != from;
}

void Player::stepAndPlay(int step)
{
    const bool waited = cancelRepeatWait();
    if (fileCount_ <= 0 || !device_)
        return;
    // During the pause before the folder starts again, the cursor is already
    // on the first row, which is what next plays; otherwise the step starts
    // from the track that played last.
    if (!(waited && step > 0)) {
        locateTrack(currentKey_);
        step > 0 ? playlist_.next() : playlist_.previous();
    }
    if (!playOnward(step))
        showStopped();
}

void Player::holdPosition()
{
    holding_ = true;
}

void Player::releasePosition()
{
    holding_ = false;
}

void Player::seekTo(qint64 ms)
{
    const bool waited = cancelRepeatWait();
    holding_ = false;
    if (state_ == PlayState::Stopped || !device_ || device_->mode() == MediaMode::NotReady)
        return;
    if (waited) // back to the track that is still open
        locateTrack(currentKey_);
    device_->seek(qBound<qint64>(0, ms, length_));
    if (isPlaying())
        positionTimer_.start();
    const qint64 at = position();
    emit positionChanged(at);
    emit seeked(at);
    followLyrics();
}

bool Player::open(const QString& path, QString* reason)
{
    if (!isFolder(path)) {
        if (openFile(path, reason))
            return true;
        if (reason && reason->isEmpty())
            *reason = QFileInfo::exists(path) || QFileInfo(path).isSymLink()
                          ? tr("\"%1\" is neither a folder nor a sound file Orvel plays (%2)")
                                .arg(readablePath(path), audioFileNamePatterns())
                          : tr("\"%1\" is missing: there is no such file or folder")
                                .arg(readablePath(path));
        return false;
    }
    // As the folder chooser refuses it: nothing to play, and what plays
    // goes on.
    if (audioFilesIn(path).isEmpty()) {
        if (reason)
            *reason = tr("The folder \"%1\" holds no sound file Orvel plays (%2)")
                          .arg(readablePath(path), audioFileNamePatterns());
        return false;
    }
    openFolder(path);
    if (fileCount_ > 0)
        play();
    return true;
}

bool Player::playTrack(const QString& key)
{
    if (!locateTrack(key))
        return false;
    play();
    return true;
}

bool Player::openFile(const QString& path, QString* reason)
{
    const QFileInfo file(path);
    if (!pathExists(path) || !hasAudioFileName(file.fileName()))
        return false;
    // Found out before the playlist or what plays is touched.
    QString why;
    if (!isPlayable(path, &why)) {
        if (reason)
            *reason = why;
        return false;
    }
    openFolder(file.absolutePath());
    // The scan names each file as its folder, "/" and its name; an album
    // image a cue sheet lists plays from its first track.
    const QString named = file.absoluteFilePath();
    if (!locateTrack(wholeFileKey(named))) {
        QString first;
        for (int at = 0; at < playlist_.rowCount() && first.isEmpty(); ++at) {
            const QString key = playlist_.valueAt(at, PlaylistField::Path);
            if (trackFor(key).span.path == named)
                first = key;
        }
        if (!locateTrack(first))
            return false;
    }
    play();
    return true;
}

void Player::setReplayGain(ReplayGainMode mode)
{
    if (replayGain_ == mode)
        return;
    replayGain_ = mode;
    if (device_ && device_->mode() != MediaMode::NotReady) {
        device_->setGain(gainFor(currentKey_));
        // Queued with the gain it had: looked for again at the next tick.
        device_->dropQueued();
        if (device_->queuedFile().isEmpty())
            nextLookedFor_ = false;
    }
}

void Player::setRepeat(bool on)
{
    if (repeat_ == on)
        return;
    repeat_ = on;
    emit repeatChanged(on);
}

qint64 Player::position() const
{
    return device_ ? device_->position() : 0;
}

void Player::tick()
{
    if (!isPlaying() || !device_ || device_->mode() == MediaMode::NotReady)
        return;
    const qint64 position = device_->position();
    queueNextWhenNear(position);
    if (holding_)
        return;
    emit positionChanged(position > length_ ? 0 : position);
    followLyrics(); // the output's clock may have moved the next line
}

void Player::followLyrics()
{
    lineTimer_.stop();
    if (!isPlaying() || !device_ || device_->mode() == MediaMode::NotReady)
        return;
    // The lyrics' clock: the position, moved by the user's fix of their timing.
    const qint64 now = device_->position() + lyrics_.shownSoonerMs();
    const QString line = lyrics_.timeline().wordsAt(now).value_or(QString());
    if (line != lyricLine_) {
        lyricLine_ = line;
        emit lyricLineChanged(line);
    }
    if (const std::optional<qint64> next = lyrics_.timeline().nextTimeAfter(now))
        lineTimer_.start(int(qMin<qint64>(*next - now, std::numeric_limits<int>::max())));
}

void Player::idlePass()
{
    // While the folder waits to start again, the wait owns what comes next.
    if (!device_ || repeatWait_.isActive() || !isPlaying())
        return;
    if (device_->mode() == MediaMode::Stopped)
        advanceAfterEnd();
}

void Player::advanceAfterEnd()
{
    if (nextLookedFor_) {
        // The files before the one found are skipped now; a track of
        // another rate or channels starts a stream of its own.
        tellSkippedAhead();
        if (locateTrack(nextKey_) && playOnward(+1))
            return;
    } else {
        locateTrack(currentKey_);
        if (hasNext()) {
            playlist_.next();
            if (playOnward(+1))
                return;
        }
    }
    if (repeat_) {
        // The folder starts again after a pause in which the window keeps
        // answering; any transport command cancels it.
        playlist_.first();
        repeatWait_.start();
        return;
    }
    showStopped();
}

void Player::onRepeatWaitOver()
{
    // One pass over the folder: when nothing in it plays, it ends here.
    if (!playOnward(+1))
        showStopped();
}

bool Player::cancelRepeatWait()
{
    const bool pending = repeatWait_.isActive();
    repeatWait_.stop();
    return pending;
}

void Player::releaseDevice()
{
    lyrics_.keepTiming();
    recovery_.stop();
    repeatWait_.stop();
    positionTimer_.stop();
    lineTimer_.stop();
    device_.reset();
}

void Player::onOutputLost()
{
    // The position stays where it was heard; a sound server that restarts
    // (as desktops do) is back within a second or two.
    lineTimer_.stop();
    recoveryTries_ = 0;
    recovery_.start();
}

void Player::tryRecovery()
{
    if (!device_ || !device_->isOutputLost()) {
        recovery_.stop();
        return;
    }
    if (state_ == PlayState::Paused)
        return; // the resume brings the sound back
    if (device_->recover()) {
        recovery_.stop();
        followLyrics();
        return;
    }
    if (++recoveryTries_ < kRecoveryTries)
        return;
    // Gone for longer: the track and its place are kept, paused, and play
    // goes on from there once the server is back.
    recovery_.stop();
    device_->holdLost();
    positionTimer_.stop();
    lineTimer_.stop();
    pausedByLostOutput_ = true;
    setState(PlayState::Paused);
    emit notice(tr("The sound server went away: playing paused"));
}

void Player::clearLyricLine()
{
    if (lyricLine_.isEmpty())
        return;
    lyricLine_.clear();
    emit lyricLineChanged(lyricLine_);
}

void Player::setState(PlayState state)
{
    state_ = state;
    emit stateChanged(state);
}
