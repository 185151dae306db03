#pragma once

#include <QtGlobal>

// Interleaved signed 16-bit samples, as the decoder hands them to an output.
struct PcmFormat {
    int sampleRate = 0;
    int channels = 0;

    bool operator==(const PcmFormat&) const = default;

    int bytesPerFrame() const { return channels * 2; }
    qint64 framesToMs(qint64 frames) const
    {
        return sampleRate > 0 ? frames * 1000 / sampleRate : 0;
    }
    qint64 msToFrames(qint64 ms) const { return ms * sampleRate / 1000; }
};
