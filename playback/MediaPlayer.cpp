// SPDX-License-Identifier: GPL-3.0-or-later
#include "MediaPlayer.h"

#include "decoders/AudioFile.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <functional>
#include <limits>

Q_LOGGING_CATEGORY(lcPlayer, "orvel.playback.player", QtWarningMsg)

// The decoders as the output thread sees them: every call under one lock.
// The next track, when one is queued in the same format, follows the end of
// the current one in the same read: its first sample comes right after the
// last sample of the one before (the joint), and the one before is kept
// until the joint is heard, so that a seek before then can go back into it.
class MediaPlayer::LockedDecoder : public PcmSource
{
public:
    qint64 readFrames(char* dst, qint64 maxFrames) override
    {
        QMutexLocker lock(&mutex_);
        if (!decoder_)
            return 0;
        qint64 frames = decoder_->readFrames(dst, maxFrames);
        if (frames == 0 && queued_ && !joined_ && queued_->format() == decoder_->format()) {
            joined_ = std::move(decoder_);
            decoder_ = std::move(queued_);
            joinedGain_ = gain_;
            gain_ = queuedGain_;
            if (onJoint)
                onJoint(generation_, handedOut_);
            frames = decoder_->readFrames(dst, maxFrames);
        }
        if (gain_ != kUnity)
            scale(dst, frames, decoder_->format());
        handedOut_ += frames;
        return frames;
    }
    // Applies to what is decoded from now on.
    void setGain(double factor)
    {
        QMutexLocker lock(&mutex_);
        gain_ = fixedGain(factor);
    }
    bool open(const FileSpan& span, QString* error)
    {
        // Opened before the lock is taken: the output may still read the
        // one before until it is swapped.
        std::unique_ptr<AudioDecoder> opened = openAudioSpan(span, error);
        if (!opened)
            return false;
        QMutexLocker lock(&mutex_);
        decoder_ = std::move(opened);
        queued_.reset();
        joined_.reset();
        return true;
    }
    // The track to follow the current one; its format and length.
    // again: the same track once more (its end does not lead into its
    // own start, as the next track of one encoding does).
    bool queue(const FileSpan& span, double gain, bool again, QString* error, PcmFormat* format,
               qint64* lengthFrames)
    {
        const AudioDecoder* current = nullptr;
        if (!again) {
            QMutexLocker lock(&mutex_);
            current = decoder_.get(); // only this thread lets a decoder go
        }
        std::unique_ptr<AudioDecoder> opened = openAudioSpan(span, error, current);
        if (!opened)
            return false;
        *format = opened->format();
        *lengthFrames = opened->lengthFrames();
        QMutexLocker lock(&mutex_);
        queued_ = std::move(opened);
        queuedGain_ = fixedGain(gain);
        return true;
    }
    void dropQueued()
    {
        QMutexLocker lock(&mutex_);
        queued_.reset();
    }
    // The joint was heard: the track before it is done with.
    void forgetJoined()
    {
        QMutexLocker lock(&mutex_);
        joined_.reset();
    }
    // Back before a joint not yet heard: the track before it plays again,
    // and the next one waits from its start.
    void undoJoint()
    {
        QMutexLocker lock(&mutex_);
        if (!joined_)
            return;
        decoder_->seekFrame(0);
        queued_ = std::move(decoder_);
        decoder_ = std::move(joined_);
        queuedGain_ = gain_;
        gain_ = joinedGain_;
    }
    void close()
    {
        QMutexLocker lock(&mutex_);
        decoder_.reset();
        queued_.reset();
        joined_.reset();
    }
    // A new output session: frames are counted from its start.
    void seekFrame(qint64 frame)
    {
        QMutexLocker lock(&mutex_);
        handedOut_ = 0;
        ++generation_;
        if (decoder_)
            decoder_->seekFrame(frame);
    }
    // Set only by Open and Close, which run on the owner's thread; during a
    // joint not yet heard, the owner keeps the heard track's own.
    PcmFormat format() const { return decoder_ ? decoder_->format() : PcmFormat{}; }
    qint64 lengthFrames() const { return decoder_ ? decoder_->lengthFrames() : 0; }

    // Counts output sessions: a joint told for an earlier one is stale.
    quint64 generation() const
    {
        QMutexLocker lock(&mutex_);
        return generation_;
    }
    // Called on the output's thread, under the lock, with the session and
    // the session's frame where the next track begins.
    std::function<void(quint64, qint64)> onJoint;

private:
    static constexpr qint32 kUnity = 1 << 16;

    static qint32 fixedGain(double factor)
    {
        return qint32(qBound(0.0, factor, 64.0) * kUnity + 0.5);
    }

    // Fixed point, 16 bits after the point; what would pass full scale is
    // held at it.
    template <typename Sample> void scaleInteger(Sample* samples, qint64 count) const
    {
        constexpr qint64 lowest = std::numeric_limits<Sample>::min();
        constexpr qint64 highest = std::numeric_limits<Sample>::max();
        for (qint64 i = 0; i < count; ++i) {
            // 32-bit samples times a gain below 64 stay inside 64 bits.
            const qint64 scaled = (qint64(samples[i]) * gain_ + kUnity / 2) >> 16;
            samples[i] = Sample(std::clamp<qint64>(scaled, lowest, highest));
        }
    }
    void scale(char* bytes, qint64 frames, const PcmFormat& format) const
    {
        const qint64 count = frames * format.channels;
        switch (format.sample) {
        case SampleType::S16:
            scaleInteger(reinterpret_cast<qint16*>(bytes), count);
            break;
        case SampleType::S32:
            scaleInteger(reinterpret_cast<qint32*>(bytes), count);
            break;
        case SampleType::Float: {
            auto* samples = reinterpret_cast<float*>(bytes);
            const float factor = float(gain_) / float(kUnity);
            for (qint64 i = 0; i < count; ++i)
                samples[i] = std::clamp(samples[i] * factor, -1.0f, 1.0f);
            break;
        }
        }
    }

    mutable QMutex mutex_;
    std::unique_ptr<AudioDecoder> decoder_;
    std::unique_ptr<AudioDecoder> queued_;
    std::unique_ptr<AudioDecoder> joined_;
    qint64 handedOut_ = 0; // frames of this session
    quint64 generation_ = 0;
    qint32 gain_ = kUnity;
    qint32 queuedGain_ = kUnity;
    qint32 joinedGain_ = kUnity;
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
    decoder_->onJoint = [this](quint64 generation, qint64 frame) {
        QMetaObject::invokeMethod(
            this, [this, generation, frame] { onJointDecoded(generation, frame); },
            Qt::QueuedConnection);
    };
    jointTimer_.setSingleShot(true);
    jointTimer_.setTimerType(Qt::PreciseTimer);
    connect(&jointTimer_, &QTimer::timeout, this, &MediaPlayer::announceJointWhenHeard);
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
    if (!decoder_->open(source_, &error))
        throw MediaDeviceError(error);
    format_ = decoder_->format();
    lengthFrames_ = decoder_->lengthFrames();
    output_->prepare(format_);
    startFrame_ = 0;
    from_.reset();
    mode_ = MediaMode::Stopped;
}

bool MediaPlayer::queueNext(const FileSpan& span, double gain, QString* error)
{
    if (mode_ == MediaMode::NotReady || pendingJoint_)
        return false;
    PcmFormat format;
    qint64 length = 0;
    if (!decoder_->queue(span, gain, span == source_, error, &format, &length)) {
        queued_ = {};
        return false;
    }
    queued_ = span;
    queuedFormat_ = format;
    queuedLength_ = length;
    return true;
}

void MediaPlayer::dropQueued()
{
    if (pendingJoint_)
        return; // already under way: it is heard, or undone by a seek
    decoder_->dropQueued();
    queued_ = {};
}

void MediaPlayer::undoJoint()
{
    jointTimer_.stop();
    if (!pendingJoint_)
        return;
    decoder_->undoJoint();
    pendingJoint_.reset();
}

void MediaPlayer::onJointDecoded(quint64 generation, qint64 frame)
{
    if (generation != decoder_->generation() || mode_ == MediaMode::NotReady)
        return;
    pendingJoint_ = frame;
    announceJointWhenHeard();
}

qint64 MediaPlayer::playedInSession() const
{
    if (mode_ != MediaMode::Playing && mode_ != MediaMode::Paused)
        return 0;
    if (lost_ || heldWithoutSession_)
        return 0;
    return output_->playedFrames();
}

void MediaPlayer::announceJointWhenHeard()
{
    if (!pendingJoint_)
        return;
    const qint64 played = playedInSession();
    if (played < *pendingJoint_) {
        // Asked again when it should be heard; paused, at resume.
        if (mode_ == MediaMode::Playing && !lost_) {
            const qint64 ms = format_.framesToMs(*pendingJoint_ - played);
            jointTimer_.start(int(std::clamp<qint64>(ms, 1, 1000)));
        }
        return;
    }
    // The next track's first sample is being heard: from here on the
    // position, the length and the file are its own.
    sessionBase_ = *pendingJoint_;
    pendingJoint_.reset();
    startFrame_ = 0;
    source_ = queued_;
    format_ = queuedFormat_;
    lengthFrames_ = queuedLength_;
    queued_ = {};
    decoder_->forgetJoined();
    emit joined();
}

void MediaPlayer::startOutputAt(qint64 frame)
{
    lost_ = false;
    heldWithoutSession_ = false;
    // The output replaces what it still sounds when it starts again. It
    // stops reading first, so that the track before a joint not yet heard
    // is not read past its end again.
    output_->release();
    undoJoint();
    sessionBase_ = 0;
    startFrame_ = qBound<qint64>(0, frame, lengthFrames_);
    decoder_->seekFrame(startFrame_);
    outputError_.clear();
    if (output_->start(format_, decoder_.get(), &outputError_)) {
        outputError_.clear();
        mode_ = MediaMode::Playing;
    } else {
        // Not reported: the device stays stopped and the end-of-track logic moves on.
        qCWarning(lcPlayer) << "output refused to play:" << outputError_;
        output_->stop();
        mode_ = MediaMode::Stopped;
    }
}

void MediaPlayer::play()
{
    requireOpen();
    if (from_) {
        const qint64 frame = format_.msToFrames(*from_);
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
    announceJointWhenHeard(); // a joint already heard belongs to the next track
    const qint64 frame = format_.msToFrames(qMax<qint64>(0, ms));
    from_.reset();
    if (mode_ == MediaMode::Playing) {
        startOutputAt(frame);
    } else if (mode_ == MediaMode::Paused) {
        // Silent until resumed: the sound starts from there then.
        output_->stop();
        undoJoint();
        startFrame_ = qBound<qint64>(0, frame, lengthFrames_);
        sessionBase_ = 0;
        heldWithoutSession_ = true;
    } else {
        output_->stop();
        undoJoint();
        startFrame_ = qBound<qint64>(0, frame, lengthFrames_);
        sessionBase_ = 0;
    }
}

void MediaPlayer::pause()
{
    requireOpen();
    if (mode_ == MediaMode::Playing) {
        output_->suspend();
        jointTimer_.stop();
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
        if (mode_ != MediaMode::Playing) {
            // Still held there: a resume once the output is back goes on.
            mode_ = MediaMode::Paused;
            heldWithoutSession_ = true;
        }
        return;
    }
    output_->resume();
    mode_ = MediaMode::Playing;
    announceJointWhenHeard();
}

void MediaPlayer::stop()
{
    requireOpen();
    announceJointWhenHeard();
    if (mode_ == MediaMode::Playing || mode_ == MediaMode::Paused) {
        const qint64 heard = startFrame_ + playedInSession() - sessionBase_;
        output_->stop();
        undoJoint();
        heldWithoutSession_ = false;
        sessionBase_ = 0;
        startFrame_ = qBound<qint64>(0, heard, lengthFrames_);
    }
    mode_ = MediaMode::Stopped;
}

void MediaPlayer::close()
{
    lost_ = false;
    heldWithoutSession_ = false;
    jointTimer_.stop();
    pendingJoint_.reset();
    queued_ = {};
    sessionBase_ = 0;
    if (mode_ == MediaMode::NotReady)
        return;
    output_->stop();
    decoder_->close();
    startFrame_ = 0;
    format_ = {};
    lengthFrames_ = 0;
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
    return format_.framesToMs(lengthFrames_);
}

qint64 MediaPlayer::position() const
{
    if (mode_ == MediaMode::NotReady)
        return 0;
    // Up to the joint, what is heard is the track before it.
    const qint64 frame = startFrame_ + playedInSession() - sessionBase_;
    return format_.framesToMs(qBound<qint64>(0, frame, lengthFrames_));
}

void MediaPlayer::onLost(quint64 session)
{
    if (session != output_->session() || lost_ || heldWithoutSession_ ||
        (mode_ != MediaMode::Playing && mode_ != MediaMode::Paused))
        return;
    announceJointWhenHeard();
    // What was heard stands; the sound goes on from there when the output is back.
    startFrame_ =
        qBound<qint64>(0, startFrame_ + output_->playedFrames() - sessionBase_, lengthFrames_);
    sessionBase_ = 0;
    output_->stop();
    undoJoint();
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

void MediaPlayer::holdLost()
{
    if (!lost_ || mode_ != MediaMode::Playing)
        return;
    lost_ = false;
    heldWithoutSession_ = true;
    mode_ = MediaMode::Paused;
}

void MediaPlayer::onDrained(quint64 session)
{
    if (session != output_->session() || mode_ != MediaMode::Playing)
        return;
    announceJointWhenHeard();
    output_->stop();
    startFrame_ = lengthFrames_;
    sessionBase_ = 0;
    mode_ = MediaMode::Stopped;
    emit notify();
}
