#include "NullAudioOutput.h"

NullAudioOutput::NullAudioOutput(Clock clock, QObject* parent) : AudioOutput(parent), clock_(clock)
{
    timer_.setInterval(5);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &NullAudioOutput::Tick);
}

bool NullAudioOutput::Start(const PcmFormat& format, PcmSource* source, QString* error)
{
    Stop();
    if (!unavailable_.isEmpty()) {
        *error = unavailable_;
        return false;
    }
    NewSession();
    format_ = format;
    source_ = source;
    running_ = true;
    suspended_ = false;
    clockMs_ = 0;
    played_ = 0;
    if (clock_ == Clock::RealTime) {
        resumedAtMs_ = 0;
        wall_.start();
        timer_.start();
    }
    return true;
}

void NullAudioOutput::Advance(qint64 ms)
{
    if (!running_ || suspended_ || ms <= 0)
        return;
    clockMs_ += ms;
    qint64 wanted = format_.MsToFrames(clockMs_) - played_;
    scratch_.resize(size_t(4096 * format_.BytesPerFrame()));
    while (wanted > 0) {
        const qint64 got = source_->ReadFrames(scratch_.data(), qMin<qint64>(wanted, 4096));
        if (got == 0) {
            running_ = false;
            timer_.stop();
            emit Drained(Session());
            return;
        }
        played_ += got;
        wanted -= got;
    }
}

void NullAudioOutput::Lose()
{
    if (!running_)
        return;
    running_ = false;
    timer_.stop();
    emit Lost(Session());
}

void NullAudioOutput::Tick()
{
    // Measured from the last start or resume, so rounding never accumulates.
    Advance(resumedAtMs_ + wall_.elapsed() - clockMs_);
}

void NullAudioOutput::Suspend()
{
    suspended_ = true;
    timer_.stop();
}

void NullAudioOutput::Resume()
{
    suspended_ = false;
    if (running_ && clock_ == Clock::RealTime) {
        resumedAtMs_ = clockMs_;
        wall_.restart();
        timer_.start();
    }
}

void NullAudioOutput::Stop()
{
    played_ = 0; // the session is over
    running_ = false;
    suspended_ = false;
    source_ = nullptr;
    timer_.stop();
}
