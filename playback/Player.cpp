#include "Player.h"

#include "base/LocalPath.h"
#include "base/PathText.h"
#include "lyrics/LyricsFiles.h"
#include "playlist/FolderScan.h"
#include "playlist/PlaylistTable.h"

#include <QFileInfo>

#include <limits>

namespace
{
// How often, and how long, a lost sound output is asked for again.
constexpr int kRecoveryIntervalMs = 500;
constexpr int kRecoveryTries = 10;
} // namespace

Player::Player(std::unique_ptr<AudioOutput> output, QObject* parent)
    : QObject(parent), device_(std::make_unique<MediaPlayer>(std::move(output))),
      playlist_(MakePlaylistTable())
{
    positionTimer_.setInterval(90);
    repeatWait_.setSingleShot(true);
    repeatWait_.setInterval(2000);
    connect(&positionTimer_, &QTimer::timeout, this, &Player::Tick);
    connect(&repeatWait_, &QTimer::timeout, this, &Player::OnRepeatWaitOver);
    lineTimer_.setSingleShot(true);
    lineTimer_.setTimerType(Qt::PreciseTimer);
    connect(&lineTimer_, &QTimer::timeout, this, &Player::FollowLyrics);
    recovery_.setInterval(kRecoveryIntervalMs);
    connect(&recovery_, &QTimer::timeout, this, &Player::TryRecovery);
    connect(device_.get(), &MediaPlayer::OutputLost, this, &Player::OnOutputLost);
    // Runs nested in the table operation that moved the cursor.
    playlist_.AfterScroll = [this] { OnCursorMoved(); };
}

Player::~Player()
{
    playlist_.AfterScroll = nullptr;
}

void Player::ScanFolder(const QString& folder)
{
    if (folder.isEmpty())
        return;
    loading_ = true;
    playlist_.Close();
    playlist_.Open();
    playlist_.DisableControls();
    for (const QString& path : Mp3FilesIn(folder))
        AddTrack(path);
    playlist_.EnableControls();
    fileCount_ = playlist_.RecordCount();
    loading_ = false;
    playlist_.First();
    if (fileCount_ == 0)
        emit rowChanged(0, 0);
}

void Player::AddTrack(const QString& path)
{
    playlist_.Append();
    playlist_.FieldByName(PlaylistField::Title).SetAsString(TrackTitle(path));
    playlist_.FieldByName(PlaylistField::Path).SetAsString(path);
    playlist_.Post();
}

void Player::OpenFolder(const QString& folder)
{
    CancelRepeatWait();
    if (IsPlaying())
        Stop();
    ScanFolder(folder);
    currentDir_ = folder;
}

QString Player::CursorTitle() const
{
    return playlist_.Value(PlaylistField::Title);
}

void Player::OnCursorMoved()
{
    if (fileCount_ == 0)
        return;
    selectedFile_ = playlist_.Value(PlaylistField::Path);
    if (loading_)
        return;
    emit rowChanged(RecNo(), fileCount_);
    if (!PathExists(selectedFile_) || !device_)
        return;
    emit selectionChanged(CursorTitle());
    device_->SetFileName(selectedFile_);
    if (IsPlaying())
        return; // a playing track keeps its lyrics; play loads the next one's
    // Only a look ahead: a file that cannot be read is reported when it
    // plays. A track with no lyrics anywhere leaves the rows as they are.
    bool found = false;
    QString ignored;
    std::vector<LyricRow> rows = ReadTrackLyrics(selectedFile_, &found, &ignored);
    if (found)
        lyrics_ = LyricTimeline(std::move(rows));
}

void Player::Play()
{
    CancelRepeatWait();
    if (!device_)
        return;
    const QString file = device_->FileName();
    if (!PathExists(file))
        return;
    QString error;
    if (!StartTrack(file, &error)) {
        ShowStopped();
        emit errorRaised(error);
    }
}

bool Player::StartTrack(const QString& file, QString* error, bool* outputFault)
{
    recovery_.stop();
    QString lyricsError;
    bool found = false;
    lyrics_ = LyricTimeline(ReadTrackLyrics(file, &found, &lyricsError));
    ClearLyricLine();
    currentTitle_ = TrackTitle(file);
    currentFile_ = file;
    try {
        device_->Open();
    } catch (const AppError& failure) {
        if (outputFault)
            *outputFault = dynamic_cast<const EAudioOutputError*>(&failure) != nullptr;
        // Open closed what was open: nothing runs now. What the player
        // shows next is the caller's to say: another track, or a stop.
        *error = failure.message();
        positionTimer_.stop();
        length_ = -1;
        emit trackChanged(currentTitle_, file, length_);
        return false;
    }
    device_->Play();
    length_ = device_->Length();
    holding_ = false;
    positionTimer_.start();
    emit trackChanged(currentTitle_, file, length_);
    SetState(PlayState::Playing);
    FollowLyrics();
    if (!lyricsError.isEmpty())
        emit notice(lyricsError);
    return true;
}

bool Player::PlayOnward(int step)
{
    for (;;) {
        const QString path = playlist_.Value(PlaylistField::Path);
        device_->SetFileName(path);
        QString error;
        bool outputFault = false;
        if (StartTrack(path, &error, &outputFault))
            return true;
        emit notice(error);
        if (outputFault)
            return false; // no other file would play either
        const bool atEnd = step > 0 ? RecNo() >= playlist_.RecordCount() : RecNo() <= 1;
        if (atEnd)
            return false;
        step > 0 ? playlist_.Next() : playlist_.Prior();
    }
}

void Player::Stop()
{
    CancelRepeatWait();
    if (fileCount_ <= 0)
        return;
    ShowStopped();
}

void Player::ShowStopped()
{
    // A paused track stays open and paused; the next play closes it.
    if (IsPlaying() && device_ && device_->Mode() != MediaMode::NotReady) {
        device_->Stop();
        device_->Close();
    }
    positionTimer_.stop();
    lineTimer_.stop();
    recovery_.stop();
    lyrics_ = LyricTimeline();
    ClearLyricLine();
    SetState(PlayState::Stopped);
}

void Player::Pause()
{
    if (CancelRepeatWait()) {
        // The folder was about to start again: pausing keeps it from starting.
        ShowStopped();
        return;
    }
    if (!device_)
        return;
    const bool wasPlaying = IsPlaying();
    try {
        device_->Pause();
    } catch (const AppError& failure) {
        emit errorRaised(failure.message());
        return;
    }
    if (wasPlaying) {
        positionTimer_.stop();
        lineTimer_.stop();
        SetState(PlayState::Paused);
    } else {
        holding_ = false;
        positionTimer_.start();
        SetState(PlayState::Playing);
        FollowLyrics();
    }
}

void Player::Next()
{
    StepAndPlay(+1);
}

void Player::Previous()
{
    StepAndPlay(-1);
}

void Player::StepAndPlay(int step)
{
    const bool waited = CancelRepeatWait();
    if (fileCount_ <= 0 || !device_)
        return;
    // During the pause before the folder starts again, the cursor is already
    // on the first row, which is what next plays; otherwise the step starts
    // from the track that played last.
    if (!(waited && step > 0)) {
        playlist_.Locate(PlaylistField::Path, currentFile_);
        step > 0 ? playlist_.Next() : playlist_.Prior();
    }
    if (!PlayOnward(step))
        ShowStopped();
}

void Player::HoldPosition()
{
    holding_ = true;
}

void Player::ReleasePosition()
{
    holding_ = false;
}

void Player::SeekTo(qint64 ms)
{
    const bool waited = CancelRepeatWait();
    holding_ = false;
    if (state_ == PlayState::Stopped || !device_ || device_->Mode() == MediaMode::NotReady)
        return;
    if (waited) // back to the track that is still open
        playlist_.Locate(PlaylistField::Path, currentFile_);
    device_->Seek(qBound<qint64>(0, ms, length_));
    if (IsPlaying())
        positionTimer_.start();
    const qint64 position = Position();
    emit positionChanged(position);
    emit seeked(position);
    FollowLyrics();
}

bool Player::Open(const QString& path)
{
    if (!IsFolder(path))
        return OpenFile(path);
    OpenFolder(path);
    if (fileCount_ > 0)
        Play();
    return true;
}

bool Player::OpenFile(const QString& path)
{
    const QFileInfo file(path);
    if (!PathExists(path) || file.suffix().compare(QStringLiteral("mp3"), Qt::CaseInsensitive) != 0)
        return false;
    OpenFolder(file.absolutePath());
    // The scan names each file as its folder, "/" and its name.
    if (!playlist_.Locate(PlaylistField::Path, file.absoluteFilePath()))
        return false;
    Play();
    return true;
}

void Player::SetRepeat(bool on)
{
    if (repeat_ == on)
        return;
    repeat_ = on;
    emit repeatChanged(on);
}

qint64 Player::Position() const
{
    return device_ ? device_->Position() : 0;
}

void Player::Tick()
{
    if (!IsPlaying() || holding_ || !device_ || device_->Mode() == MediaMode::NotReady)
        return;
    const qint64 position = device_->Position();
    emit positionChanged(position > length_ ? 0 : position);
    FollowLyrics(); // the output's clock may have moved the next line
}

void Player::FollowLyrics()
{
    lineTimer_.stop();
    if (!IsPlaying() || !device_ || device_->Mode() == MediaMode::NotReady)
        return;
    const qint64 now = device_->Position();
    const QString line = lyrics_.WordsAt(now).value_or(QString());
    if (line != lyricLine_) {
        lyricLine_ = line;
        emit lyricLineChanged(line);
    }
    if (const std::optional<qint64> next = lyrics_.NextTimeAfter(now))
        lineTimer_.start(int(qMin<qint64>(*next - now, std::numeric_limits<int>::max())));
}

void Player::IdlePass()
{
    // While the folder waits to start again, the wait owns what comes next.
    if (!device_ || repeatWait_.isActive() || !IsPlaying())
        return;
    if (device_->Mode() == MediaMode::Stopped)
        AdvanceAfterEnd();
}

void Player::AdvanceAfterEnd()
{
    playlist_.Locate(PlaylistField::Path, currentFile_);
    if (HasNext()) {
        playlist_.Next();
        if (PlayOnward(+1))
            return;
    }
    if (repeat_) {
        // The folder starts again after a pause in which the window keeps
        // answering; any transport command cancels it.
        playlist_.First();
        repeatWait_.start();
        return;
    }
    ShowStopped();
}

void Player::OnRepeatWaitOver()
{
    // One pass over the folder: when nothing in it plays, it ends here.
    if (!PlayOnward(+1))
        ShowStopped();
}

bool Player::CancelRepeatWait()
{
    const bool pending = repeatWait_.isActive();
    repeatWait_.stop();
    return pending;
}

void Player::ReleaseDevice()
{
    recovery_.stop();
    repeatWait_.stop();
    positionTimer_.stop();
    lineTimer_.stop();
    device_.reset();
}

void Player::OnOutputLost()
{
    // The position stays where it was heard; a sound server that restarts
    // (as desktops do) is back within a second or two.
    lineTimer_.stop();
    recoveryTries_ = 0;
    recovery_.start();
}

void Player::TryRecovery()
{
    if (!device_ || !device_->IsOutputLost()) {
        recovery_.stop();
        return;
    }
    if (state_ == PlayState::Paused)
        return; // the resume brings the sound back
    if (device_->Recover()) {
        recovery_.stop();
        FollowLyrics();
        return;
    }
    if (++recoveryTries_ < kRecoveryTries)
        return;
    recovery_.stop();
    ShowStopped();
    emit notice(tr("The sound server went away: playing stopped"));
}

void Player::ClearLyricLine()
{
    if (lyricLine_.isEmpty())
        return;
    lyricLine_.clear();
    emit lyricLineChanged(lyricLine_);
}

void Player::SetState(PlayState state)
{
    state_ = state;
    emit stateChanged(state);
}
