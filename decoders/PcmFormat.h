// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// How one sample is written, in the machine's byte order: what a file holds
// reaches the sound server unchanged (PulseAudio takes each).
enum class SampleType {
    S16,   // signed 16 bits: MP3, Vorbis, Opus, and files of 16 bits or fewer
    S32,   // signed 32 bits, the file's bits at the top: 24- and 32-bit files
    Float, // 32-bit float, full scale at 1.0: float files, and what is mixed down
};

// Interleaved samples, as a decoder hands them to an output.
struct PcmFormat {
    int sampleRate = 0;
    int channels = 0;
    SampleType sample = SampleType::S16;

    bool operator==(const PcmFormat&) const = default;

    int bytesPerSample() const { return sample == SampleType::S16 ? 2 : 4; }
    int bytesPerFrame() const { return channels * bytesPerSample(); }
    qint64 framesToMs(qint64 frames) const
    {
        return sampleRate > 0 ? frames * 1000 / sampleRate : 0;
    }
    qint64 msToFrames(qint64 ms) const { return ms * sampleRate / 1000; }
};
