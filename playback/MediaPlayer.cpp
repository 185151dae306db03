#include "MediaPlayer.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPlayer, "orvel.playback.player", QtWarningMsg)

// The decoder as the output thread sees it: every call under one lock.
class MediaPlayer::LockedDecoder : public PcmSource
{
public:
    qint64 ReadFrames(char* dst, qint64 maxFrames) override
    {
        QMutexLocker lock(&mutex_);
        return decoder_.ReadFrames(dst, maxFrames);
    }
    bool Open(const QString& path, QString* error)
    {
        QMutexLocker lock(&mutex_);
        return decoder_.Open(path, error);
    }
    void Close()
    {
        QMutexLocker lock(&mutex_);
        decoder_.Close();
    }
    void SeekFrame(qint64 frame)
    {
        QMutexLocker lock(&mutex_);
        decoder_.SeekFrame(frame);
    }
    // Set only by Open and Close, which run on the owner's thread.
    PcmFormat Format() const { return decoder_.Format(); }
    qint64 LengthFrames() const { return decoder_.LengthFrames(); }

private:
    QMutex mutex_;
    Mp3Decoder decoder_;
};

namespace
{
QString NoDevice()
{
    return QCoreApplication::translate("MediaPlayer", "No MCI device open");
}
} // namespace

MediaPlayer::MediaPlayer(std::unique_ptr<AudioOutput> output, QObject* parent)
    : QObject(parent), output_(std::move(output)), decoder_(std::make_unique<LockedDecoder>())
{
    connect(output_.get(), &AudioOutput::Drained, this, &MediaPlayer::OnDrained,
            Qt::QueuedConnection);
    connect(output_.get(), &AudioOutput::Lost, this, &MediaPlayer::OnLost, Qt::QueuedConnection);
}

MediaPlayer::~MediaPlayer()
{
    Close();
}

void MediaPlayer::RequireOpen() const
{
    if (mode_ == MediaMode::NotReady)
        throw EMCIDeviceError(NoDevice());
}

void MediaPlayer::Open()
{
    Close();
    const QString reason = output_->UnavailableReason();
    if (!reason.isEmpty())
        throw EAudioOutputError(reason);
    QString error;
    if (!decoder_->Open(fileName_, &error))
        throw EMCIDeviceError(error);
    startFrame_ = 0;
    from_.reset();
    mode_ = MediaMode::Stopped;
}

void MediaPlayer::StartOutputAt(qint64 frame)
{
    lost_ = false;
    output_->Stop();
    startFrame_ = qBound<qint64>(0, frame, decoder_->LengthFrames());
    decoder_->SeekFrame(startFrame_);
    QString error;
    if (output_->Start(decoder_->Format(), decoder_.get(), &error)) {
        mode_ = MediaMode::Playing;
    } else {
        // Not reported: the device stays stopped and the end-of-track logic moves on.
        qCWarning(lcPlayer) << "output refused to play:" << error;
        mode_ = MediaMode::Stopped;
    }
}

void MediaPlayer::Play()
{
    RequireOpen();
    const PcmFormat format = decoder_->Format();
    if (from_) {
        const qint64 frame = format.MsToFrames(*from_);
        from_.reset();
        StartOutputAt(frame);
        return;
    }
    if (mode_ == MediaMode::Playing)
        return;
    if (mode_ == MediaMode::Paused) {
        output_->Resume();
        mode_ = MediaMode::Playing;
        return;
    }
    StartOutputAt(startFrame_);
}

void MediaPlayer::Seek(qint64 ms)
{
    RequireOpen();
    const qint64 frame = decoder_->Format().MsToFrames(qMax<qint64>(0, ms));
    from_.reset();
    if (mode_ == MediaMode::Playing) {
        StartOutputAt(frame);
    } else if (mode_ == MediaMode::Paused) {
        StartOutputAt(frame);
        if (mode_ == MediaMode::Playing) {
            output_->Suspend();
            mode_ = MediaMode::Paused;
        }
    } else {
        output_->Stop();
        startFrame_ = qBound<qint64>(0, frame, decoder_->LengthFrames());
    }
}

void MediaPlayer::Pause()
{
    RequireOpen();
    if (mode_ == MediaMode::Playing) {
        output_->Suspend();
        mode_ = MediaMode::Paused;
    } else if (mode_ == MediaMode::Paused) {
        output_->Resume();
        mode_ = MediaMode::Playing;
        if (lost_)
            Recover();
    }
}

void MediaPlayer::Stop()
{
    RequireOpen();
    if (mode_ == MediaMode::Playing || mode_ == MediaMode::Paused) {
        const qint64 heard = startFrame_ + output_->PlayedFrames();
        output_->Stop();
        startFrame_ = qMin(heard, decoder_->LengthFrames());
    }
    mode_ = MediaMode::Stopped;
}

void MediaPlayer::Close()
{
    lost_ = false;
    if (mode_ == MediaMode::NotReady)
        return;
    output_->Stop();
    decoder_->Close();
    startFrame_ = 0;
    from_.reset();
    mode_ = MediaMode::NotReady;
}

qint64 MediaPlayer::Length() const
{
    RequireOpen();
    return decoder_->Format().FramesToMs(decoder_->LengthFrames());
}

qint64 MediaPlayer::Position() const
{
    if (mode_ == MediaMode::NotReady)
        return 0;
    qint64 frame = startFrame_;
    if ((mode_ == MediaMode::Playing || mode_ == MediaMode::Paused) && !lost_)
        frame += output_->PlayedFrames();
    return decoder_->Format().FramesToMs(qMin(frame, decoder_->LengthFrames()));
}

void MediaPlayer::OnLost(quint64 session)
{
    if (session != output_->Session() || lost_ ||
        (mode_ != MediaMode::Playing && mode_ != MediaMode::Paused))
        return;
    // What was heard stands; the sound goes on from there when the output is back.
    startFrame_ = qMin(startFrame_ + output_->PlayedFrames(), decoder_->LengthFrames());
    output_->Stop();
    lost_ = true;
    emit OutputLost();
}

bool MediaPlayer::Recover()
{
    if (!lost_)
        return true;
    if (mode_ != MediaMode::Playing)
        return false; // paused: the resume brings the sound back
    StartOutputAt(startFrame_);
    if (mode_ != MediaMode::Playing) {
        lost_ = true; // still away
        mode_ = MediaMode::Playing;
        return false;
    }
    return true;
}

void MediaPlayer::OnDrained(quint64 session)
{
    if (session != output_->Session() || mode_ != MediaMode::Playing)
        return;
    output_->Stop();
    startFrame_ = decoder_->LengthFrames();
    mode_ = MediaMode::Stopped;
    emit Notify();
}
