#include "MediaPlayer.h"

#include "AudioFile.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcPlayer, "orvel.playback.player", QtWarningMsg)

// The decoder as the output thread sees it: every call under one lock.
class MediaPlayer::LockedDecoder : public PcmSource
{
public:
    qint64 readFrames(char* dst, qint64 maxFrames) override
    {
        QMutexLocker lock(&mutex_);
        if (!decoder_)
            return 0;
        const qint64 frames = decoder_->readFrames(dst, maxFrames);
        if (gain_ != kUnity)
            scale(reinterpret_cast<qint16*>(dst), frames * decoder_->format().channels);
        return frames;
    }
    // Applies to what is decoded from now on.
    void setGain(double factor)
    {
        QMutexLocker lock(&mutex_);
        gain_ = qint32(qBound(0.0, factor, 64.0) * kUnity + 0.5);
    }
    bool open(const QString& path, QString* error)
    {
        // Opened before the lock is taken: the output may still read the
        // one before until it is swapped.
        std::unique_ptr<AudioDecoder> opened = openAudioFile(path, error);
        if (!opened)
            return false;
        QMutexLocker lock(&mutex_);
        decoder_ = std::move(opened);
        return true;
    }
    void close()
    {
        QMutexLocker lock(&mutex_);
        decoder_.reset();
    }
    void seekFrame(qint64 frame)
    {
        QMutexLocker lock(&mutex_);
        if (decoder_)
            decoder_->seekFrame(frame);
    }
    // Set only by Open and Close, which run on the owner's thread.
    PcmFormat format() const { return decoder_ ? decoder_->format() : PcmFormat{}; }
    qint64 lengthFrames() const { return decoder_ ? decoder_->lengthFrames() : 0; }

private:
    static constexpr qint32 kUnity = 1 << 16;

    // Fixed point, 16 bits after the point; what would pass full scale is
    // held at it.
    void scale(qint16* samples, qint64 count) const
    {
        for (qint64 i = 0; i < count; ++i) {
            const qint64 scaled = (qint64(samples[i]) * gain_ + kUnity / 2) >> 16;
            samples[i] = qint16(std::clamp<qint64>(scaled, -32768, 32767));
        }
    }

    QMutex mutex_;
    std::unique_ptr<AudioDecoder> decoder_;
    qint32 gain_ = kUnity;
};

namespace
{
QString noDevice()
{
    return QCoreApplication::translate("MediaPlayer", "No MCI device open");
}
} // namespace

MediaPlayer::MediaPlayer(std::unique_ptr<AudioOutput> output, QObject* parent)
    : QObject(parent), output_(std::move(output)), decoder_(std::make_unique<LockedDecoder>())
{
    connect(output_.get(), &AudioOutput::drained, this, &MediaPlayer::onDrained,
            Qt::QueuedConnection);
    connect(output_.get(), &AudioOutput::lost, this, &MediaPlayer::onLost, Qt::QueuedConnection);
}

MediaPlayer::~MediaPlayer()
{
    close();
}

void MediaPlayer::requireOpen() const
{
    if (mode_ == MediaMode::NotReady)
        throw MediaDeviceError(noDevice());
}

void MediaPlayer::open()
{
    close();
    const QString reason = output_->unavailableReason();
    if (!reason.isEmpty())
        throw AudioOutputError(reason);
    QString error;
    if (!decoder_->open(fileName_, &error))
        throw MediaDeviceError(error);
    output_->prepare(decoder_->format());
    startFrame_ = 0;
    from_.reset();
    mode_ = MediaMode::Stopped;
}

void MediaPlayer::startOutputAt(qint64 frame)
{
    lost_ = false;
    heldWithoutSession_ = false;
    // The output replaces what it still sounds when it starts again.
    output_->release();
    startFrame_ = qBound<qint64>(0, frame, decoder_->lengthFrames());
    decoder_->seekFrame(startFrame_);
    QString error;
    if (output_->start(decoder_->format(), decoder_.get(), &error)) {
        mode_ = MediaMode::Playing;
    } else {
        // Not reported: the device stays stopped and the end-of-track logic moves on.
        qCWarning(lcPlayer) << "output refused to play:" << error;
        output_->stop();
        mode_ = MediaMode::Stopped;
    }
}

void MediaPlayer::play()
{
    requireOpen();
    const PcmFormat format = decoder_->format();
    if (from_) {
        const qint64 frame = format.msToFrames(*from_);
        from_.reset();
        startOutputAt(frame);
        return;
    }
    if (mode_ == MediaMode::Playing)
        return;
    if (mode_ == MediaMode::Paused) {
        resume();
        return;
    }
    startOutputAt(startFrame_);
}

void MediaPlayer::seek(qint64 ms)
{
    requireOpen();
    const qint64 frame = decoder_->format().msToFrames(qMax<qint64>(0, ms));
    from_.reset();
    if (mode_ == MediaMode::Playing) {
        startOutputAt(frame);
    } else if (mode_ == MediaMode::Paused) {
        // Silent until resumed: the sound starts from there then.
        output_->stop();
        startFrame_ = qBound<qint64>(0, frame, decoder_->lengthFrames());
        heldWithoutSession_ = true;
    } else {
        output_->stop();
        startFrame_ = qBound<qint64>(0, frame, decoder_->lengthFrames());
    }
}

void MediaPlayer::pause()
{
    requireOpen();
    if (mode_ == MediaMode::Playing) {
        output_->suspend();
        mode_ = MediaMode::Paused;
    } else if (mode_ == MediaMode::Paused) {
        resume();
        if (lost_)
            recover();
    }
}

void MediaPlayer::resume()
{
    if (heldWithoutSession_) {
        startOutputAt(startFrame_);
        return;
    }
    output_->resume();
    mode_ = MediaMode::Playing;
}

void MediaPlayer::stop()
{
    requireOpen();
    if (mode_ == MediaMode::Playing || mode_ == MediaMode::Paused) {
        const qint64 heard = startFrame_ + (heldWithoutSession_ ? 0 : output_->playedFrames());
        output_->stop();
        heldWithoutSession_ = false;
        startFrame_ = qMin(heard, decoder_->lengthFrames());
    }
    mode_ = MediaMode::Stopped;
}

void MediaPlayer::close()
{
    lost_ = false;
    heldWithoutSession_ = false;
    if (mode_ == MediaMode::NotReady)
        return;
    output_->stop();
    decoder_->close();
    startFrame_ = 0;
    from_.reset();
    mode_ = MediaMode::NotReady;
}

void MediaPlayer::setGain(double factor)
{
    decoder_->setGain(factor);
}

qint64 MediaPlayer::length() const
{
    requireOpen();
    return decoder_->format().framesToMs(decoder_->lengthFrames());
}

qint64 MediaPlayer::position() const
{
    if (mode_ == MediaMode::NotReady)
        return 0;
    qint64 frame = startFrame_;
    if ((mode_ == MediaMode::Playing || mode_ == MediaMode::Paused) && !lost_ &&
        !heldWithoutSession_)
        frame += output_->playedFrames();
    return decoder_->format().framesToMs(qMin(frame, decoder_->lengthFrames()));
}

void MediaPlayer::onLost(quint64 session)
{
    if (session != output_->session() || lost_ || heldWithoutSession_ ||
        (mode_ != MediaMode::Playing && mode_ != MediaMode::Paused))
        return;
    // What was heard stands; the sound goes on from there when the output is back.
    startFrame_ = qMin(startFrame_ + output_->playedFrames(), decoder_->lengthFrames());
    output_->stop();
    lost_ = true;
    emit outputLost();
}

bool MediaPlayer::recover()
{
    if (!lost_)
        return true;
    if (mode_ != MediaMode::Playing)
        return false; // paused: the resume brings the sound back
    startOutputAt(startFrame_);
    if (mode_ != MediaMode::Playing) {
        lost_ = true; // still away
        mode_ = MediaMode::Playing;
        return false;
    }
    return true;
}

void MediaPlayer::onDrained(quint64 session)
{
    if (session != output_->session() || mode_ != MediaMode::Playing)
        return;
    output_->stop();
    startFrame_ = decoder_->lengthFrames();
    mode_ = MediaMode::Stopped;
    emit notify();
}
