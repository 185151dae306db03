// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AudioOutput.h"

#include <QElapsedTimer>
#include <QTimer>

#include <functional>
#include <vector>

// An output without sound: it consumes samples as its clock advances. Tests
// move the clock with Advance; in real-time mode a timer moves it with the
// wall clock.
class NullAudioOutput : public AudioOutput
{
    Q_OBJECT
public:
    enum class Clock { Manual, RealTime };
    explicit NullAudioOutput(Clock clock = Clock::Manual, QObject* parent = nullptr);

    // Consumes ms of audio from the running, unsuspended session.
    void advance(qint64 ms);
    // Reads ms ahead of what is heard, as a real output's buffer does (0
    // by default: what is read is heard).
    void setBufferMs(qint64 ms) { bufferMs_ = ms; }
    // Hands every frame read from the source to tap, as it is read.
    using Tap = std::function<void(const qint16* samples, qint64 frames)>;
    void setTap(Tap tap) { tap_ = std::move(tap); }
    // The same for every sample type (the tap above sees 16-bit streams only).
    using RawTap = std::function<void(const char* bytes, qint64 frames, const PcmFormat& format)>;
    void setRawTap(RawTap tap) { rawTap_ = std::move(tap); }
    // Makes the output report itself missing, like a machine without sound.
    void setUnavailableReason(const QString& reason) { unavailable_ = reason; }
    bool isRunning() const { return running_; }
    // The device goes away in the middle of the session, as a sound server
    // that is killed; Lost is told at once.
    void lose();

    QString unavailableReason() override { return unavailable_; }
    bool start(const PcmFormat& format, PcmSource* source, QString* error) override;
    void suspend() override;
    void resume() override;
    void stop() override;
    qint64 playedFrames() override { return played_; }

private:
    void tick();
    void fillUpTo(qint64 frames);

    Clock clock_;
    QString unavailable_;
    PcmFormat format_;
    PcmSource* source_ = nullptr;
    bool running_ = false;
    bool suspended_ = false;
    qint64 clockMs_ = 0;
    qint64 resumedAtMs_ = 0;
    qint64 played_ = 0;
    qint64 read_ = 0; // from the source, this session
    qint64 bufferMs_ = 0;
    bool sourceEnded_ = false;
    std::vector<char> scratch_;
    Tap tap_;
    RawTap rawTap_;
    QTimer timer_{this};
    QElapsedTimer wall_;
};
