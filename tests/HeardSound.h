// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

// What the default sink plays, recorded from its monitor, and where in
// tests/data/steps.mp3 (a tone of its own for every second) each moment of it
// is. The monitor is recorded at the latency the player's stream gives the
// sink, so that recording does not change how the sink runs; the recording
// tells the place heard by its content, and its samples are tied to the
// clock by when they arrive: none arrives before the sink rendered it, so the
// earliest arrival less the samples before it is when recording began (late
// by what delivering one block took), and a sample is heard the sink's
// latency after it was rendered.
class HeardSound
{
public:
    static constexpr int kRate = 44100;
    static constexpr int kWindow = 441; // 10 ms: one reading of the tone
    static constexpr int kHop = 44;     // 1 ms between readings
    // The latency the player's stream gives the sink (half its buffer less
    // two refills), at which the monitor is recorded. A shorter one would
    // set the sink's own; on PipeWire a longer one sets the cycle whenever
    // the player's stream stands still, so the cycle changes at each play
    // and pause, and each change drops some 60 ms from the recording, which
    // then reads everything after it early.
    static constexpr int kPlayersLatencyMs = 20;

    // The moments the recording changes: silence to sound, sound to silence,
    // one second's tone to another. toneSecond is -1 for silence.
    struct Change {
        qint64 atMs;    // on the clock given to start()
        int toneSecond; // what is heard from then on
    };

    HeardSound() = default;
    ~HeardSound() { stop(); }

    // Starts recording; clock is the test's own, for the moments returned.
    bool start(const QElapsedTimer& clock)
    {
        clock_ = clock;
        int out[2];
        if (::pipe(out) != 0)
            return false;
        // Kinder than a user's sink in one way, on purpose: the recording is
        // the only way to hear what the sink plays, and it asks the sink for
        // the player's own latency. While the player's stream is on the
        // sink that changes nothing (a shorter one would set the sink's
        // latency, a longer one PipeWire's cycle; tst_soundtiming checks
        // that PulseAudio's sink keeps the player's 20 ms). While the player
        // has no stream there, it holds the sink at 20 ms where a user's
        // goes back to its longest latency: that case is read without a
        // recording, from the position, in tst_realaudio
        // aFileOfAnotherFormatIsHeardAtOnce.
        const QByteArray latency = "--latency-msec=" + QByteArray::number(kPlayersLatencyMs);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execlp("parec", "parec", "-d", "@DEFAULT_MONITOR@", "--raw", "--format=s16le",
                     "--channels=1", "--rate=44100", latency.constData(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        if (pid_ < 0) {
            ::close(out[0]);
            return false;
        }
        fd_ = out[0];
        reader_ = std::thread([this] { read(); });
        return true;
    }

    void stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        if (reader_.joinable())
            reader_.join();
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    // A sink plays what it rendered (and handed to its monitor) up to its
    // latency later: the monitor hears it that much early.
    void setSinkLatencyMs(int ms) { sinkAheadMs_ = ms; }

    // What was heard, change by change, over what has been recorded so far.
    QList<Change> changes() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        QList<Change> found;
        int current = -2;
        int candidate = -2;
        qsizetype candidateAt = 0;
        qint64 previousMs = -1;
        for (qsizetype at = 0; at + kWindow <= qsizetype(samples_.size()); at += kHop) {
            // A sink that rendered nothing for a while (PipeWire's, at times,
            // while the player's stream stands still) gave its monitor
            // nothing: silence was heard.
            const qint64 atMs = heardAtMs(at);
            if (previousMs >= 0 && atMs - previousMs > kNothingRenderedMs && current != -1) {
                current = candidate = -1;
                found.append({previousMs + kHop * 1000 / kRate, -1});
            }
            previousMs = atMs;
            const int tone = toneIn(at);
            if (tone == -2)
                continue; // between two tones
            if (tone != candidate) {
                candidate = tone;
                candidateAt = at;
            }
            // A reading counts once it holds for 3 ms: a tone's change smears
            // over a few readings.
            if (candidate != current && at - candidateAt >= 3 * kHop) {
                current = candidate;
                // The change lies about 0.4 of a window into the first
                // window that reads the new tone.
                found.append({heardAtMs(candidateAt + kWindow * 2 / 5), current});
            }
        }
        return found;
    }

    // The root mean square level of each stretch of sound, stretches
    // parted by at least 100 ms of silence. Steadier than a peak, which a
    // server's resampling moves by a few percent.
    QList<double> levelsOfEachSound() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        QList<double> sums;
        QList<qint64> counts;
        qsizetype quietSince = -1;
        bool inSound = false;
        for (qsizetype i = 0; i < qsizetype(samples_.size()); ++i) {
            const qint64 sample = samples_[size_t(i)];
            if (qAbs(sample) > 200) {
                if (!inSound) {
                    sums.append(0);
                    counts.append(0);
                }
                inSound = true;
                quietSince = -1;
            } else if (inSound) {
                if (quietSince < 0)
                    quietSince = i;
                else if (i - quietSince > kRate / 10)
                    inSound = false;
            }
            if (inSound) {
                sums.last() += double(sample * sample);
                ++counts.last();
            }
        }
        QList<double> levels;
        for (qsizetype k = 0; k < sums.size(); ++k)
            levels.append(std::sqrt(sums[k] / double(counts[k])));
        return levels;
    }

    std::vector<qint16> samples() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return samples_;
    }

    static QString describe(const QList<Change>& changes)
    {
        QStringList parts;
        for (const Change& change : changes)
            parts << QStringLiteral("%1:%2").arg(change.atMs).arg(change.toneSecond);
        return parts.join(u' ');
    }

private:
    // When sample `at` was heard: when the recording from it on began (the
    // earliest arrival less the samples before it, of the deliveries of the
    // second from it on), the samples before it, and what the sink lays out
    // ahead of playing it. Only those deliveries count: the recording does
    // not keep step with the sink everywhere (a null sink's monitor keeps the
    // silence the sink took back to play a new start at once, PipeWire's
    // drops some when its cycle changes, and a sink that renders nothing
    // gives it nothing), so one alignment for all of it puts some early or
    // late; and a second of deliveries holds some that came at once.
    qint64 heardAtMs(qsizetype at) const
    {
        qint64 nearby = std::numeric_limits<qint64>::max();
        qint64 anywhere = nearby;
        for (const auto& [arrivedMs, samples] : arrivals_) {
            const qint64 began = arrivedMs - samples * 1000 / kRate;
            anywhere = qMin(anywhere, began);
            if (samples > at && samples <= at + kRate)
                nearby = qMin(nearby, began);
        }
        const qint64 began = nearby != std::numeric_limits<qint64>::max() ? nearby : anywhere;
        return began + at * 1000 / kRate + sinkAheadMs_;
    }

    // The second of steps.mp3 whose tone the window at `at` holds, -1 for
    // silence, -2 for neither (a change of tone, noise).
    int toneIn(qsizetype at) const
    {
        int crossings = 0;
        qint64 energy = 0;
        for (qsizetype i = at; i < at + kWindow; ++i) {
            energy += qint64(samples_[i]) * samples_[i];
            if (i > at && (samples_[i] < 0) != (samples_[i - 1] < 0))
                ++crossings;
        }
        if (energy / kWindow < 200 * 200)
            return -1;
        // Second k is 500 + 250 k Hz: 10 + 5 k sign changes in 10 ms.
        const int second = (crossings + 1 - 10 + 2) / 5;
        if (second < 0 || qAbs(crossings + 1 - (10 + 5 * second)) > 1)
            return -2;
        return second;
    }

    void read()
    {
        std::vector<char> block(4096);
        char odd = 0;
        bool hasOdd = false;
        for (;;) {
            const ssize_t got = ::read(fd_, block.data(), block.size());
            if (got <= 0)
                return;
            const qint64 arrived = clock_.elapsed();
            std::lock_guard<std::mutex> lock(mutex_);
            qsizetype i = 0;
            if (hasOdd) {
                samples_.push_back(qint16(quint8(odd) | (quint8(block[0]) << 8)));
                hasOdd = false;
                i = 1;
            }
            for (; i + 1 < got; i += 2)
                samples_.push_back(qint16(quint8(block[i]) | (quint8(block[i + 1]) << 8)));
            if (i < got) {
                odd = block[i];
                hasOdd = true;
            }
            arrivals_.push_back({arrived, qsizetype(samples_.size())});
        }
    }

    int sinkAheadMs_ = 0;
    QElapsedTimer clock_;
    pid_t pid_ = -1;
    int fd_ = -1;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::vector<qint16> samples_;
    std::vector<std::pair<qint64, qsizetype>> arrivals_; // when, samples by then
    // A stretch of time the recording holds nothing for, longer than any
    // delivery is late on a loaded machine.
    static constexpr qint64 kNothingRenderedMs = 300;
};
