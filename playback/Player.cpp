// SPDX-License-Identifier: GPL-3.0-or-later
#include "Player.h"

#include "base/AudioContainer.h"
#include "base/LocalPath.h"
#include "base/PathText.h"
#include "decoders/AudioFile.h"
#include "lyrics/TrackTags.h"
#include "playlist/FolderScan.h"
#include "playlist/PlaylistFiles.h"
#include "tags/EmbeddedCue.h"

#include <QFileInfo>
#include <QRandomGenerator>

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
      shuffleSeed_(QRandomGenerator::global()->generate())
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
    // Queued: what comes next starts once the media player has finished
    // telling of the end.
    connect(device_.get(), &MediaPlayer::notify, this, &Player::onTrackEnded, Qt::QueuedConnection);
    connect(&tagReader_, &TrackDetailsReader::found, this, &Player::onTagsRead);
    connect(&lyrics_, &TrackLyrics::notice, this, &Player::notice);
    connect(&lyrics_, &TrackLyrics::hint, this, &Player::hint);
    connect(&lyrics_, &TrackLyrics::timingShown, this, &Player::timingShown);
    connect(&lyrics_, &TrackLyrics::changed, this, [this] {
        emit lyricsChanged();
        followLyrics();
    });
}

Player::~Player() = default;

void Player::scanFolder(const QString& folder)
{
    if (folder.isEmpty())
        return;
    FolderQueue found = queueOfFolder(folder, &readEmbeddedCue);
    setQueue(std::move(found.tracks));
}

void Player::setQueue(std::vector<Track> tracks, int place)
{
    tagReader_.stop();
    tagsId_ = kNoTrackId;
    tags_ = {};
    nextLookedFor_ = false;
    nextId_ = kNoTrackId;
    if (device_)
        device_->dropQueued();
    queue_.replace(std::move(tracks));
    if (queue_.shuffle() != ShuffleMode::Off)
        queue_.setShuffle(queue_.shuffle(), ++shuffleSeed_);
    // The track that played before is no track of this queue.
    currentId_ = kNoTrackId;
    deviceId_ = kNoTrackId;
    // The sound output joins the sink now, in the format of most tracks, so
    // that the first play is not held up by a sink that was idle.
    if (!queue_.isEmpty() && device_)
        device_->output()->prepare(PcmFormat{44100, 2});
    if (queue_.isEmpty())
        emit rowChanged(0, 0);
    else
        moveSelection(qBound(0, place, queue_.size() - 1));
    emit queueChanged();
    readTagsInBackground();
}

void Player::restoreQueue(std::vector<Track> tracks, const std::vector<int>& playOrder)
{
    setQueue(std::move(tracks));
    if (queue_.shuffle() != ShuffleMode::Off &&
        queue_.setShuffledOrder(queue_.shuffle(), playOrder)) {
        moveSelection(0);
        emit queueChanged();
    }
}

void Player::readTagsInBackground()
{
    std::vector<Track> unread;
    for (const TrackId id : queue_.inQueueOrder()) {
        if (!queue_.track(id).tagsRead || queue_.track(id).lengthMs < 0)
            unread.push_back(queue_.track(id));
    }
    // Read once the queue has shown and the first track plays.
    QMetaObject::invokeMethod(
        this, [this, unread = std::move(unread)]() mutable { tagReader_.start(std::move(unread)); },
        Qt::QueuedConnection);
}

void Player::onTagsRead(const std::vector<TrackDetail>& details)
{
    std::vector<TrackId> read;
    read.reserve(details.size());
    for (const TrackDetail& detail : details) {
        const TrackId id = queue_.idOfKey(detail.key);
        Track* track = queue_.record(id);
        if (!track)
            continue;
        if (!track->tagsRead && !track->isCueTrack())
            takeTags(id, detail.tags);
        track->tagsRead = true;
        track->lengthMs = detail.lengthMs;
        read.push_back(id);
    }
    if (!read.empty())
        emit tracksRead(read);
}

void Player::takeTags(TrackId id, const FileTags& tags)
{
    Track* track = queue_.record(id);
    if (!track || track->isCueTrack())
        return;
    // What the tag leaves out, a playlist's entry may have said.
    const auto take = [](auto& field, const auto& value) {
        if (value != std::decay_t<decltype(value)>{})
            field = value;
    };
    take(track->tagTitle, tags.title);
    take(track->artist, tags.artist);
    take(track->albumArtist, tags.albumArtist);
    take(track->album, tags.album);
    take(track->genre, tags.genre);
    take(track->number, tags.number);
    take(track->disc, tags.disc);
    take(track->year, tags.year);
    track->loudness = tags.loudness;
    track->tagPicture = tags.hasPicture ? TagPicture::Present : TagPicture::None;
    track->tagsRead = true;
}

void Player::openFolder(const QString& folder)
{
    cancelRepeatWait();
    if (isPlaying())
        stop();
    scanFolder(folder);
    currentDir_ = folder;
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

void Player::moveSelection(int place)
{
    queue_.select(place);
    onSelected();
}

void Player::select(int place)
{
    if (place >= 0 && place < queue_.size())
        moveSelection(place);
}

bool Player::selectTrack(TrackId id)
{
    const int place = queue_.placeOf(id);
    if (place < 0)
        return false;
    moveSelection(place);
    return true;
}

void Player::onSelected()
{
    if (queue_.isEmpty())
        return;
    emit rowChanged(cursorRow(), fileCount());
    const TrackId id = queue_.currentId();
    const Track& track = queue_.track(id);
    if (!pathExists(track.span.path) || !device_)
        return;
    emit selectionChanged(track.title);
    device_->setSource(track.span);
    deviceId_ = id;
    if (isPlaying())
        return; // a playing track keeps its lyrics; play loads the next one's
    // Only a look ahead: a file that cannot be read is reported when it
    // plays. A track with no lyrics at hand leaves the rows as they are.
    lyrics_.preview(track, tagsOf(id));
}

void Player::play()
{
    cancelRepeatWait();
    if (!device_)
        return;
    if (pausedByLostOutput_ && state_ == PlayState::Paused && deviceId_ == currentId_) {
        pause(); // resumes where the sound server left it
        return;
    }
    if (!pathExists(device_->fileName()))
        return;
    QString error;
    bool outputFault = false;
    if (startTrack(deviceId_, &error, &outputFault))
        return;
    // From the desktop (the media keys, a sound applet) no box is seen: the
    // track is said, and the next one that plays starts, as at a track's end.
    const int place = queue_.placeOf(deviceId_);
    if (desktopCommands_ > 0 && !outputFault && place >= 0 && queue_.stepFrom(place, +1) >= 0) {
        emit notice(error);
        moveSelection(queue_.stepFrom(place, +1));
        if (!playOnward(+1))
            showStopped();
        return;
    }
    showStopped();
    reportFailure(error);
}

const FileTags& Player::tagsOf(TrackId id)
{
    if (tagsId_ != id) {
        const Track& track = queue_.track(id);
        tags_ = track.isCueTrack() || track.span.path.isEmpty() ? FileTags{}
                                                                : readFileTags(track.span.path);
        tagsId_ = id;
        takeTags(id, tags_);
    }
    return tags_;
}

LyricsQuery Player::lyricsQueryOf(TrackId id)
{
    const Track& track = queue_.track(id);
    qint64 ms = track.lengthMs;
    if (ms < 0) {
        QString error;
        const std::unique_ptr<AudioDecoder> decoder = openAudioSpan(track.span, &error);
        ms = decoder ? decoder->format().framesToMs(decoder->lengthFrames()) : 0;
    }
    return lyricsQueryFor(track, tagsOf(id), int((ms + 500) / 1000));
}

double Player::gainFor(TrackId id)
{
    if (replayGain_ == ReplayGainMode::Off)
        return 1.0;
    // A cue sheet's track has the sheet's gains; a file its tag's, read
    // once into its record.
    if (!queue_.track(id).tagsRead && !queue_.track(id).isCueTrack())
        tagsOf(id);
    return replayGainFactor(queue_.track(id).loudness, replayGain_);
}

bool Player::startTrack(TrackId id, QString* error, bool* outputFault)
{
    recovery_.stop();
    pausedByLostOutput_ = false;
    lyrics_.clear();
    clearLyricLine();
    const Track& track = queue_.track(id);
    currentTitle_ = track.title;
    currentId_ = id;
    nextLookedFor_ = false;
    nextId_ = kNoTrackId;
    skippedAhead_.clear();
    try {
        device_->setSource(track.span);
        device_->open();
        device_->setGain(gainFor(id));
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
    queue_.notePlayed(id);
    const QString lyricsError = showTrackBegun(id);
    holding_ = false;
    positionTimer_.start();
    setState(PlayState::Playing);
    followLyrics();
    if (!lyricsError.isEmpty())
        emit notice(lyricsError);
    queueNextWhenNear(0);
    return true;
}

QString Player::showTrackBegun(TrackId id)
{
    const Track& track = queue_.track(id);
    currentTitle_ = track.title;
    currentId_ = id;
    length_ = device_->length();
    if (Track* record = queue_.record(id); record && length_ >= 0)
        record->lengthMs = length_;
    QString lyricsError;
    lyrics_.load(track, tagsOf(id), length_, &lyricsError);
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

TrackId Player::followingId() const
{
    const int place = queue_.placeOf(currentId_);
    return place < 0 ? kNoTrackId : queue_.idAt(placeAfterEnd(place));
}

int Player::placeAfterEnd(int place) const
{
    return repeat_ == RepeatMode::One ? place : queue_.stepFrom(place, +1);
}

void Player::queueNextTrack()
{
    nextLookedFor_ = true;
    nextId_ = kNoTrackId;
    skippedAhead_.clear();
    const int place = queue_.placeOf(currentId_);
    if (place < 0)
        return;
    // Repeat one plays the track again; a file gone since it began is
    // looked for no further.
    for (int at = placeAfterEnd(place); at >= 0; at = queue_.stepFrom(at, +1)) {
        const TrackId id = queue_.idAt(at);
        QString error;
        if (device_->queueNext(queue_.track(id).span, gainFor(id), &error)) {
            nextId_ = id;
            return;
        }
        if (error.isEmpty())
            return; // nothing can be queued now (a joint is under way)
        skippedAhead_ << error;
        if (repeat_ == RepeatMode::One)
            return; // the track itself went: its reason is told at its end
    }
}

void Player::rechooseNext()
{
    if (!device_ || !nextLookedFor_)
        return;
    device_->dropQueued();
    // A joint already under way keeps its track: it is heard in a moment.
    if (!device_->queuedFile().isEmpty())
        return;
    nextLookedFor_ = false;
    nextId_ = kNoTrackId;
    skippedAhead_.clear();
    if (isPlaying())
        queueNextWhenNear(position());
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
    const TrackId id = std::exchange(nextId_, kNoTrackId);
    // The selection follows, as a step of next would move it.
    if (const int place = queue_.placeOf(id); place >= 0)
        moveSelection(place);
    queue_.notePlayed(id);
    lyrics_.clear();
    clearLyricLine();
    const QString lyricsError = showTrackBegun(id);
    // The position went from the end of one track to the start of the
    // next without a start: clients that carry it on are told.
    const qint64 at = position();
    tellPosition(at);
    emit seeked(at);
    followLyrics();
    if (!lyricsError.isEmpty())
        emit notice(lyricsError);
    queueNextWhenNear(at);
}

bool Player::playOnward(int step)
{
    for (;;) {
        const TrackId id = queue_.currentId();
        deviceId_ = id;
        QString error;
        bool outputFault = false;
        if (startTrack(id, &error, &outputFault))
            return true;
        emit notice(error);
        if (outputFault)
            return false; // no other file would play either
        const int to = queue_.stepFrom(queue_.current(), step);
        if (to < 0)
            return false;
        moveSelection(to);
    }
}

void Player::stop()
{
    cancelRepeatWait();
    if (queue_.isEmpty())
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
        // The queue was about to start again: pausing keeps it from starting.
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
    if (queue_.isEmpty())
        return false;
    if (repeat_ != RepeatMode::Off)
        return true;
    // Where a step starts from: the track that played last, or the selection.
    const int from =
        queue_.placeOf(currentId_) >= 0 ? queue_.placeOf(currentId_) : queue_.current();
    if (step < 0 && queue_.shuffle() != ShuffleMode::Off &&
        (from > 0 || queue_.hasPlayedBefore(currentId_)))
        return true;
    return queue_.stepFrom(from, step) >= 0;
}

void Player::stepAndPlay(int step)
{
    const bool waited = cancelRepeatWait();
    if (queue_.isEmpty() || !device_)
        return;
    // During the pause before the queue starts again, the selection is
    // already on the first track, which is what next plays; otherwise the
    // step starts from the track that played last.
    if (!(waited && step > 0)) {
        int from = queue_.placeOf(currentId_);
        if (from < 0)
            from = queue_.current();
        int to = queue_.stepFrom(from, step);
        if (step < 0 && queue_.shuffle() != ShuffleMode::Off) {
            // Back through what played, where something did.
            const int played = queue_.placeOf(queue_.takePlayedBefore(currentId_));
            if (played >= 0)
                to = played;
        }
        // At an end the step stays, and the track starts again.
        moveSelection(to >= 0 ? to : from);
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
        selectTrack(currentId_);
    device_->seek(qBound<qint64>(0, ms, length_));
    if (isPlaying())
        positionTimer_.start();
    const qint64 at = position();
    tellPosition(at);
    emit seeked(at);
    followLyrics();
}

bool Player::open(const QString& path, QString* reason)
{
    if (reason)
        reason->clear();
    if (!isFolder(path)) {
        if (hasPlaylistFileName(path) && isRegularFile(path))
            return openPlaylist(path, reason);
        if (openFile(path, reason))
            return true;
        if (reason && reason->isEmpty())
            *reason =
                QFileInfo::exists(path) || QFileInfo(path).isSymLink()
                    ? tr("\"%1\" is neither a folder, a playlist nor a sound file Orvel plays (%2)")
                          .arg(readablePath(path), audioFileNamePatterns() + u' ' +
                                                       playlistFileNamePatterns().join(u' '))
                    : tr("\"%1\" is missing: there is no such file or folder")
                          .arg(readablePath(path));
        return false;
    }
    // As the folder chooser refuses it: nothing to play, and what plays
    // goes on.
    FolderQueue found = queueOfFolder(path, &readEmbeddedCue);
    if (found.tracks.empty()) {
        if (reason)
            *reason = tr("The folder \"%1\" holds no sound file Orvel plays (%2)")
                          .arg(readablePath(path), audioFileNamePatterns());
        return false;
    }
    cancelRepeatWait();
    if (isPlaying())
        stop();
    setQueue(std::move(found.tracks));
    currentDir_ = path;
    play();
    return true;
}

bool Player::openPlaylist(const QString& path, QString* reason)
{
    const PlaylistRead read = readPlaylist(path);
    if (!read.error.isEmpty()) {
        if (reason)
            *reason = read.error;
        return false;
    }
    PlaylistTracks found = tracksOfPlaylist(read);
    if (found.tracks.empty()) {
        if (reason)
            *reason = found.skipped.isEmpty()
                          ? tr("The playlist \"%1\" names no track").arg(readablePath(path))
                          : tr("The playlist \"%1\" names no track that is here: %2")
                                .arg(readablePath(path), found.skipped.first());
        return false;
    }
    cancelRepeatWait();
    if (isPlaying())
        stop();
    setQueue(std::move(found.tracks));
    currentDir_.clear();
    for (const QString& why : std::as_const(found.skipped))
        emit notice(why);
    play();
    return true;
}

bool Player::playTrack(TrackId id)
{
    if (!selectTrack(id))
        return false;
    play();
    return true;
}

bool Player::openFile(const QString& path, QString* reason)
{
    const QFileInfo file(path);
    if (!pathExists(path) || !hasAudioFileName(file.fileName()))
        return false;
    // Found out before the queue or what plays is touched.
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
    TrackId id = queue_.idOfKey(wholeFileKey(named));
    for (int at = 0; at < queue_.size() && id == kNoTrackId; ++at) {
        if (queue_.trackAt(at).span.path == named)
            id = queue_.idAt(at);
    }
    if (!selectTrack(id))
        return false;
    play();
    return true;
}

TrackId Player::playsNow() const
{
    // After the track that plays; with nothing playing, after the selection.
    return state_ != PlayState::Stopped && queue_.placeOf(currentId_) >= 0 ? currentId_
                                                                           : queue_.currentId();
}

void Player::playNext(const std::vector<int>& places)
{
    queue_.moveAfter(playsNow(), places);
    afterQueueEdit();
}

void Player::playNext(std::vector<Track> tracks)
{
    queue_.insertAfter(playsNow(), std::move(tracks));
    currentDir_.clear(); // the user's own queue now
    afterQueueEdit();
    readTagsInBackground();
}

void Player::addToQueue(std::vector<Track> tracks)
{
    const bool wasEmpty = queue_.isEmpty();
    queue_.append(std::move(tracks));
    currentDir_.clear(); // the user's own queue now
    if (wasEmpty && !queue_.isEmpty())
        moveSelection(0);
    afterQueueEdit();
    readTagsInBackground();
}

void Player::removeFromQueue(const std::vector<int>& places)
{
    const TrackId selected = queue_.currentId();
    queue_.remove(places);
    currentDir_.clear();
    if (queue_.currentId() != selected && !queue_.isEmpty())
        onSelected();
    afterQueueEdit();
}

void Player::moveInQueue(const std::vector<int>& places, int to)
{
    queue_.move(places, to);
    currentDir_.clear();
    afterQueueEdit();
}

void Player::clearQueue()
{
    cancelRepeatWait();
    if (isPlaying() || state_ == PlayState::Paused)
        showStopped();
    if (device_ && device_->mode() != MediaMode::NotReady)
        device_->close();
    queue_.clear();
    currentDir_.clear();
    currentId_ = kNoTrackId;
    deviceId_ = kNoTrackId;
    afterQueueEdit();
}

void Player::afterQueueEdit()
{
    emit rowChanged(cursorRow(), fileCount());
    emit queueChanged();
    rechooseNext();
}

void Player::setShuffle(ShuffleMode mode)
{
    if (mode == queue_.shuffle())
        return;
    // The track that plays stays where it is in what plays, and is what
    // play starts again (the selection may have moved on meanwhile).
    if (queue_.placeOf(currentId_) >= 0 && state_ != PlayState::Stopped)
        moveSelection(queue_.placeOf(currentId_));
    queue_.setShuffle(mode, ++shuffleSeed_);
    emit shuffleChanged(mode);
    afterQueueEdit();
}

void Player::setReplayGain(ReplayGainMode mode)
{
    if (replayGain_ == mode)
        return;
    replayGain_ = mode;
    if (device_ && device_->mode() != MediaMode::NotReady) {
        device_->setGain(gainFor(currentId_));
        // Queued with the gain it had: looked for again at the next tick.
        device_->dropQueued();
        if (device_->queuedFile().isEmpty())
            nextLookedFor_ = false;
    }
}

void Player::setRepeatMode(RepeatMode mode)
{
    if (repeat_ == mode)
        return;
    const bool wasOn = isRepeatOn();
    const bool wasOne = repeat_ == RepeatMode::One;
    repeat_ = mode;
    if (wasOn != isRepeatOn())
        emit repeatChanged(isRepeatOn());
    emit repeatModeChanged(mode);
    // What follows the playing track changes with repeat one.
    if (wasOne || mode == RepeatMode::One)
        rechooseNext();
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
    tellPosition(position > length_ ? 0 : position);
    followLyrics(); // the output's clock may have moved the next line
}

void Player::tellPosition(qint64 ms)
{
    clockPosition_ = ms;
    emit positionChanged(ms);
}

void Player::followLyrics()
{
    lineTimer_.stop();
    if (!isPlaying() || !device_ || device_->mode() == MediaMode::NotReady)
        return;
    // A line begins between ticks: the views' clock moves to it with the line.
    clockPosition_ = device_->position();
    const qint64 now = clockPosition_ + lyrics_.shownSoonerMs();
    const QString line = lyrics_.timeline().wordsAt(now).value_or(QString());
    if (line != lyricLine_) {
        lyricLine_ = line;
        emit lyricLineChanged(line);
    }
    if (const std::optional<qint64> next = lyrics_.timeline().nextTimeAfter(now))
        lineTimer_.start(int(qMin<qint64>(*next - now, std::numeric_limits<int>::max())));
}

void Player::onTrackEnded()
{
    // While the queue waits to start again, the wait owns what comes next.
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
        if (selectTrack(nextId_) && playOnward(+1))
            return;
    } else {
        const int place = queue_.placeOf(currentId_);
        const int after = place >= 0 ? placeAfterEnd(place) : -1;
        if (after >= 0) {
            moveSelection(after);
            if (playOnward(+1))
                return;
        }
    }
    if (repeat_ == RepeatMode::All && !queue_.isEmpty()) {
        // The queue starts again after a pause in which the window keeps
        // answering; any transport command cancels it.
        moveSelection(0);
        repeatWait_.start();
        return;
    }
    showStopped();
}

void Player::onRepeatWaitOver()
{
    // One pass over the queue: when nothing in it plays, it ends here.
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
    tagReader_.stop();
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
    clockPosition_ = -1; // a track begins, or none plays: the next tick tells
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
