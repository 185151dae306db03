// SPDX-License-Identifier: GPL-3.0-or-later
#include "Downmix.h"

#include <algorithm>
#include <cstring>

namespace
{
// Turns frames of several channels into stereo float. The constructor asks the wrapped decoder for
// its channel count and order, looks up the speaker behind each channel and stores one left/right
// weight pair per channel in shares_. readFrames then multiplies each sample by the pair at the
// same index and sums the two sides. That works only while shares_ has one entry per channel in
// the file's order, so silent channels need an entry too.
enum Speaker { FL, FR, FC, LFE, BL, BR, SL, SR, BC };

// The speakers of each channel count, in the order the file holds them:
// WAV's (also FLAC's, WavPack's and FFmpeg's) or Vorbis's.
std::vector<Speaker> layout(int channels, ChannelOrder order)
{
    // The order matters from three channels on: the second channel is the centre here but the
    // right speaker in the Wave order, and swapping them would pull the image to one side.
    if (order == ChannelOrder::Vorbis) {
        switch (channels) {
        case 3:
            return {FL, FC, FR};
        case 4:
            return {FL, FR, BL, BR};
        case 5:
            return {FL, FC, FR, BL, BR};
        case 6:
            return {FL, FC, FR, BL, BR, LFE};
        case 7:
            return {FL, FC, FR, SL, SR, BC, LFE};
        default:
            return {FL, FC, FR, SL, SR, BL, BR, LFE};
        }
    }
    switch (channels) {
    case 3:
        return {FL, FR, FC};
    case 4:
        return {FL, FR, BL, BR};
    case 5:
        return {FL, FR, FC, BL, BR};
    case 6:
        return {FL, FR, FC, LFE, BL, BR};
    case 7:
        return {FL, FR, FC, LFE, BC, SL, SR};
    default:
        return {FL, FR, FC, LFE, BL, BR, SL, SR};
    }
}

// 1 / sqrt(2): a sound sent to both sides at this gain keeps its power.
constexpr float kMinus3dB = 0.70710678f;

std::array<float, 2> shareOf(Speaker speaker)
{
    switch (speaker) {
    case FL:
        return {1.0f, 0.0f};
    case FR:
        return {0.0f, 1.0f};
    case FC:
        return {kMinus3dB, kMinus3dB};
    // Zero weights rather than no entry, so that the channels after it keep their index.
    case LFE:
        return {0.0f, 0.0f};
    case BL:
    case SL:
        return {kMinus3dB, 0.0f};
    case BR:
    case SR:
        return {0.0f, kMinus3dB};
    // One rear channel stands for both, so each side gets half.
    case BC:
        return {0.5f, 0.5f};
    }
    return {0.0f, 0.0f};
}

// Brings a sample to the range -1 to 1: for S16, 16384 becomes 0.5 and -32768 becomes -1. The
// bytes are copied out because a char buffer promises no alignment for wider types.
float sampleAt(const char* frame, int channel, SampleType type)
{
    switch (type) {
    case SampleType::S16: {
        qint16 value;
        std::memcpy(&value, frame + channel * 2, 2);
        return float(value) / 32768.0f;
    }
    case SampleType::S32: {
        qint32 value;
        std::memcpy(&value, frame + channel * 4, 4);
        // Divided as a double, which holds all 32 bits, so rounding happens just once, on the way
        // to float.
        return float(double(value) / 2147483648.0);
    }
    case SampleType::Float: {
        float value;
        std::memcpy(&value, frame + channel * 4, 4);
        return value;
    }
    }
    return 0.0f;
}
} // namespace

Downmix::Downmix(std::unique_ptr<AudioDecoder> file) : file_(std::move(file))
{
    const PcmFormat in = file_->format();
    format_ = PcmFormat{in.sampleRate, 2, SampleType::Float};
    for (Speaker speaker : layout(in.channels, file_->channelOrder()))
        shares_.push_back(shareOf(speaker));
    // Every channel at full scale in phase reaches full scale, no further.
    float left = 0.0f;
    float right = 0.0f;
    for (const auto& share : shares_) {
        left += share[0];
        right += share[1];
    }
    // For six channels each side sums to 1 + 0.7071 + 0.7071 = 2.4142, so all weights shrink by
    // 0.4142. The 1.0 in the max keeps a quiet layout from being amplified. Both sides share one
    // scale, which preserves the balance.
    const float scale = 1.0f / std::max({left, right, 1.0f});
    for (auto& share : shares_) {
        share[0] *= scale;
        share[1] *= scale;
    }
}

// dst must hold maxFrames frames of two floats, 8 bytes each. Frames count the same on both sides
// of the mix, so lengths and positions pass through unchanged.
qint64 Downmix::readFrames(char* dst, qint64 maxFrames)
{
    const PcmFormat in = file_->format();
    const qint64 inFrameBytes = in.bytesPerFrame();
    // The file's frames are wider than ours: read them in pieces that fit.
    constexpr qint64 kPiece = 4096;
    scratch_.resize(size_t(kPiece * inFrameBytes));
    auto* out = reinterpret_cast<float*>(dst);
    qint64 done = 0;
    while (done < maxFrames) {
        const qint64 got = file_->readFrames(scratch_.data(), qMin(kPiece, maxFrames - done));
        // The file has ended; what was mixed so far is still returned.
        if (got <= 0)
            break;
        for (qint64 f = 0; f < got; ++f) {
            const char* frame = scratch_.data() + f * inFrameBytes;
            float left = 0.0f;
            float right = 0.0f;
            for (int c = 0; c < in.channels; ++c) {
                const float sample = sampleAt(frame, c, in.sample);
                left += sample * shares_[size_t(c)][0];
                right += sample * shares_[size_t(c)][1];
            }
            // Float files may hold samples beyond full scale, which the weights alone do not
            // contain.
            out[(done + f) * 2] = std::clamp(left, -1.0f, 1.0f);
            out[(done + f) * 2 + 1] = std::clamp(right, -1.0f, 1.0f);
        }
        done += got;
    }
    return done;
}
