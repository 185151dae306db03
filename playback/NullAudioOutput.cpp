// SPDX-License-Identifier: GPL-3.0-or-later
#include "NullAudioOutput.h"

// Pulls PCM frames from a source and counts them as heard while a millisecond clock moves, with no
// sound device. Manual callers and the 5 ms timer both go through advance, which turns the
// session's total time into a frame target and has fillUpTo read that far plus the buffer. Until
// start has run, or while suspended, advance does nothing.
NullAudioOutput::NullAudioOutput(Clock clock, QObject* parent) : AudioOutput(parent), clock_(clock)
{
    timer_.setInterval(5);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &NullAudioOutput::tick);
}

bool NullAudioOutput::start(const PcmFormat& format, PcmSource* source, QString* error)
{
    // Comes before the availability check, so a refused start still ends the earlier session.
    stop();
    if (!unavailable_.isEmpty()) {
        *error = unavailable_;
        return false;
    }
    newSession();
    format_ = format;
    source_ = source;
    running_ = true;
    suspended_ = false;
    clockMs_ = 0;
    played_ = 0;
    read_ = 0;
    sourceEnded_ = false;
    fillUpTo(format_.msToFrames(bufferMs_)); // what a real output hands over at once
    if (clock_ == Clock::RealTime) {
        resumedAtMs_ = 0;
        wall_.start();
        timer_.start();
    }
    return true;
}

void NullAudioOutput::advance(qint64 ms)
{
    if (!running_ || suspended_ || ms < 0)
        return;
    clockMs_ += ms;
    const qint64 heard = format_.msToFrames(clockMs_);
    fillUpTo(heard + format_.msToFrames(bufferMs_));
    // Capped by what was read: at 48 frames per ms, 10 ms gives 480, or 300 if the source ended
    // there.
    played_ = qMin(heard, read_);
    if (sourceEnded_ && played_ >= read_) {
        // Cleared before the signal, so a directly connected slot may start a new session.
        running_ = false;
        timer_.stop();
        emit drained(session());
    }
}

void NullAudioOutput::fillUpTo(qint64 frames)
{
    scratch_.resize(size_t(4096 * format_.bytesPerFrame()));
    while (!sourceEnded_ && read_ < frames) {
        const qint64 got = source_->readFrames(scratch_.data(), qMin<qint64>(frames - read_, 4096));
        if (got == 0)
            sourceEnded_ = true;
        if (tap_ && got > 0 && format_.sample == SampleType::S16)
            tap_(reinterpret_cast<const qint16*>(scratch_.data()), got);
        if (rawTap_ && got > 0)
            rawTap_(scratch_.data(), got, format_);
        read_ += got;
    }
}

void NullAudioOutput::lose()
{
    if (!running_)
        return;
    running_ = false;
    timer_.stop();
    emit lost(session());
}

void NullAudioOutput::tick()
{
    // Measured from the last start or resume, so rounding never accumulates.
    advance(resumedAtMs_ + wall_.elapsed() - clockMs_);
}

void NullAudioOutput::suspend()
{
    suspended_ = true;
    timer_.stop();
}

void NullAudioOutput::resume()
{
    suspended_ = false;
    if (running_ && clock_ == Clock::RealTime) {
        // The wall clock restarts from zero, so session time becomes its base: resumed at 1000, 12
        // ms later with clockMs_ at 1005, tick advances 7.
        resumedAtMs_ = clockMs_;
        wall_.restart();
        timer_.start();
    }
}

void NullAudioOutput::stop()
{
    played_ = 0; // the session is over
    read_ = 0;
    running_ = false;
    suspended_ = false;
    source_ = nullptr;
    timer_.stop();
}
