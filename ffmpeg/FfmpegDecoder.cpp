// SPDX-License-Identifier: GPL-3.0-or-later
#include "FfmpegDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <algorithm>
#include <cstring>

namespace
{
// Longer than any recording (about 290 days at 44.1 kHz): a file that
// states more lies, and its counts would overflow further on.
constexpr qint64 kLongest = qint64(1) << 40;

QString ffmpegWords(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

const char* demuxerFor(AudioContainer container)
{
    switch (container) {
    case AudioContainer::Mp4:
        return "mov";
    case AudioContainer::Adts:
        return "aac";
    case AudioContainer::Ape:
        return "ape";
    default:
        return nullptr;
    }
}

bool isLossy(AVCodecID codec)
{
    return codec == AV_CODEC_ID_AAC;
}
} // namespace

FfmpegDecoder::FfmpegDecoder(AudioContainer container, const Mp4Trim& trim,
                             QByteArray (*pathBytes)(const QString&))
    : container_(container), trim_(trim), pathBytes_(pathBytes)
{
}

FfmpegDecoder::~FfmpegDecoder()
{
    close();
}

bool FfmpegDecoder::open(const QString& path, QString* error)
{
    close();
    const auto fail = [&](const QString& reason) {
        close();
        *error = reason;
        return false;
    };
    const AVInputFormat* demuxer = av_find_input_format(demuxerFor(container_));
    if (!demuxer)
        return fail(QStringLiteral("FFmpeg reads no such container"));
    // The edit list is read by the program, which cuts the encoder's delay
    // and padding itself: the samples come raw, each packet at its own time.
    AVDictionary* options = nullptr;
    av_dict_set(&options, "ignore_editlist", "1", 0);
    int rc = avformat_open_input(&format_, pathBytes_(path).constData(), demuxer, &options);
    av_dict_free(&options);
    if (rc < 0) {
        format_ = nullptr;
        return fail(ffmpegWords(rc));
    }
    if ((rc = avformat_find_stream_info(format_, nullptr)) < 0)
        return fail(ffmpegWords(rc));
    const AVCodec* codec = nullptr;
    stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream_ < 0 || !codec)
        return fail(QStringLiteral("it holds no sound that FFmpeg decodes"));
    const AVStream* stream = format_->streams[stream_];
    const AVCodecID id = stream->codecpar->codec_id;
    if (id != AV_CODEC_ID_AAC && id != AV_CODEC_ID_ALAC && id != AV_CODEC_ID_APE)
        return fail(QStringLiteral("it holds %1, not AAC, ALAC or Monkey's Audio")
                        .arg(QString::fromUtf8(avcodec_get_name(id))));
    codec_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!codec_ || !frame_ || !packet_)
        return fail(ffmpegWords(AVERROR(ENOMEM)));
    if ((rc = avcodec_parameters_to_context(codec_, stream->codecpar)) < 0)
        return fail(ffmpegWords(rc));
    // Samples the container asks to skip come whole too: cut here.
    codec_->flags2 |= AV_CODEC_FLAG2_SKIP_MANUAL;
    codec_->pkt_timebase = stream->time_base;
    if ((rc = avcodec_open2(codec_, codec, nullptr)) < 0)
        return fail(ffmpegWords(rc));

    // The first frame tells the sound's shape (HE-AAC's rate is twice its
    // core's, known once a frame is decoded).
    nextStart_ = -2;
    if (!decodeNext())
        return fail(QStringLiteral("no frame of it decodes"));
    const int rate = frame_->sample_rate;
    const int channels = frame_->ch_layout.nb_channels;
    samplesPerPacket_ = frame_->nb_samples;
    SampleType sample = SampleType::S16;
    switch (AVSampleFormat(frame_->format)) {
    case AV_SAMPLE_FMT_U8:
    case AV_SAMPLE_FMT_U8P:
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S16P:
        sample = SampleType::S16;
        break;
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_S32P:
        sample = SampleType::S32;
        break;
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_FLTP:
    case AV_SAMPLE_FMT_DBL:
    case AV_SAMPLE_FMT_DBLP:
        sample = SampleType::Float;
        break;
    default:
        return fail(QStringLiteral("its samples are of a kind Orvel does not play"));
    }
    if (rate <= 0 || channels <= 0 || samplesPerPacket_ <= 0)
        return fail(QStringLiteral("its first frame states no shape"));
    pcm_ = PcmFormat{rate, channels, sample};

    // The raw samples the codec makes, from the stream's first.
    qint64 raw = 0;
    if (container_ == AudioContainer::Adts) {
        if (!indexPackets(error))
            return fail(*error);
        raw = qint64(packetPositions_.size()) * samplesPerPacket_;
    } else if (container_ == AudioContainer::Mp4 && trim_.timescale > 0 && trim_.duration > 0) {
        raw = av_rescale(trim_.duration, rate, trim_.timescale);
    } else if (stream->duration > 0) {
        raw = av_rescale_q(stream->duration, stream->time_base, AVRational{1, rate});
    }
    // What the file states of the encoder's delay and padding (an ADTS
    // stream cannot, and plays whole).
    delay_ = 0;
    lengthFrames_ = raw;
    if (container_ == AudioContainer::Mp4 && trim_.timescale > 0) {
        delay_ = av_rescale(qMin(trim_.delay, kLongest), rate, trim_.timescale);
        if (trim_.length > 0)
            lengthFrames_ = av_rescale(qMin(trim_.length, kLongest), rate, trim_.timescale);
        lengthFrames_ = qMin(lengthFrames_, raw - delay_);
    }
    if (raw <= 0 || raw > kLongest || lengthFrames_ <= 0 || delay_ < 0)
        return fail(QStringLiteral("it states no length that holds"));
    seekFrame(0);
    return true;
}

bool FfmpegDecoder::indexPackets(QString* error)
{
    // Raw AAC has no index and no times: every packet is read once (no
    // sound decoded) for its place, so that the length and seeks are exact.
    av_seek_frame(format_, -1, 0, AVSEEK_FLAG_BYTE);
    packetPositions_.clear();
    int rc = 0;
    while ((rc = av_read_frame(format_, packet_)) >= 0) {
        if (packet_->stream_index == stream_)
            packetPositions_.push_back(packet_->pos);
        av_packet_unref(packet_);
        if (qint64(packetPositions_.size()) * samplesPerPacket_ > kLongest)
            break;
    }
    if (rc != AVERROR_EOF && packetPositions_.empty()) {
        *error = ffmpegWords(rc);
        return false;
    }
    return true;
}

void FfmpegDecoder::close()
{
    if (codec_)
        avcodec_free_context(&codec_);
    if (format_)
        avformat_close_input(&format_);
    if (frame_)
        av_frame_free(&frame_);
    if (packet_)
        av_packet_free(&packet_);
    stream_ = -1;
    pcm_ = {};
    lengthFrames_ = 0;
    delay_ = 0;
    frameHeld_ = false;
    ended_ = false;
    draining_ = false;
    packetPositions_.clear();
}

qint64 FfmpegDecoder::packetStart(const AVPacket* packet) const
{
    const qint64 time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    if (time == AV_NOPTS_VALUE)
        return -1;
    return av_rescale_q(time, format_->streams[stream_]->time_base, AVRational{1, pcm_.sampleRate});
}

bool FfmpegDecoder::decodeNext()
{
    const qint64 before = frameHeld_ ? frameStart_ + frame_->nb_samples : -1;
    for (;;) {
        int rc = avcodec_receive_frame(codec_, frame_);
        if (rc == 0) {
            frameStart_ = nextStart_ >= 0 ? nextStart_ : qMax<qint64>(before, 0);
            nextStart_ = -1;
            frameHeld_ = true;
            frameUsed_ = 0;
            return true;
        }
        frameHeld_ = false;
        if (rc != AVERROR(EAGAIN) || draining_)
            return false; // the end, or a stream that does not decode
        rc = av_read_frame(format_, packet_);
        if (rc < 0) {
            draining_ = true;
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        if (packet_->stream_index != stream_) {
            av_packet_unref(packet_);
            continue;
        }
        // After a seek, the first packet's own time says where it starts.
        if (nextStart_ == -2)
            nextStart_ = packetStart(packet_);
        rc = avcodec_send_packet(codec_, packet_);
        av_packet_unref(packet_);
        // A damaged packet is passed over: the frames around it still play.
        Q_UNUSED(rc);
    }
}

void FfmpegDecoder::seekRaw(qint64 sample)
{
    // AAC's frames overlap: two packets ahead, the codec's state is whole
    // at the place. ALAC's and Monkey's Audio's frames stand alone.
    const AVCodecID id = format_->streams[stream_]->codecpar->codec_id;
    const qint64 from = qMax<qint64>(0, sample - (isLossy(id) ? 2 * samplesPerPacket_ : 0));
    avcodec_flush_buffers(codec_);
    frameHeld_ = false;
    draining_ = false;
    ended_ = false;
    if (container_ == AudioContainer::Adts) {
        const size_t packet = size_t(from / samplesPerPacket_);
        if (packet >= packetPositions_.size()) {
            ended_ = true;
            return;
        }
        if (av_seek_frame(format_, -1, packetPositions_[packet], AVSEEK_FLAG_BYTE) < 0)
            ended_ = true;
        nextStart_ = qint64(packet) * samplesPerPacket_;
        return;
    }
    const AVStream* stream = format_->streams[stream_];
    const qint64 time = av_rescale_q(from, AVRational{1, pcm_.sampleRate}, stream->time_base);
    if (av_seek_frame(format_, stream_, time, AVSEEK_FLAG_BACKWARD) < 0 &&
        av_seek_frame(format_, stream_, 0, AVSEEK_FLAG_BACKWARD) < 0)
        ended_ = true;
    nextStart_ = -2;
}

void FfmpegDecoder::seekFrame(qint64 frame)
{
    if (!format_)
        return;
    wanted_ = delay_ + qBound<qint64>(0, frame, lengthFrames_);
    seekRaw(wanted_);
}

qint64 FfmpegDecoder::readFrames(char* dst, qint64 maxFrames)
{
    if (!format_)
        return 0;
    const qint64 end = delay_ + lengthFrames_;
    const int channels = pcm_.channels;
    const int sampleBytes = pcm_.bytesPerSample();
    qint64 done = 0;
    while (done < maxFrames && wanted_ < end && !ended_) {
        if (!frameHeld_ || frameUsed_ >= frame_->nb_samples) {
            if (!decodeNext()) {
                ended_ = true;
                break;
            }
            // A frame of another shape midway is none of this stream.
            if (frame_->sample_rate != pcm_.sampleRate ||
                frame_->ch_layout.nb_channels != channels) {
                ended_ = true;
                break;
            }
        }
        const qint64 at = frameStart_ + frameUsed_;
        if (at < wanted_) {
            frameUsed_ += int(qMin<qint64>(wanted_ - at, frame_->nb_samples - frameUsed_));
            continue;
        }
        // A packet passed over leaves a hole: what follows plays on.
        wanted_ = at;
        const int count = int(
            std::min<qint64>({frame_->nb_samples - frameUsed_, maxFrames - done, end - wanted_}));
        if (count <= 0)
            break;
        const AVSampleFormat sampleFormat = AVSampleFormat(frame_->format);
        const bool planar = av_sample_fmt_is_planar(sampleFormat);
        char* out = dst + done * pcm_.bytesPerFrame();
        for (int i = 0; i < count; ++i) {
            const int index = frameUsed_ + i;
            for (int c = 0; c < channels; ++c) {
                const uint8_t* plane = planar ? frame_->extended_data[c] : frame_->extended_data[0];
                const int at = planar ? index : index * channels + c;
                char* to = out + (qint64(i) * channels + c) * sampleBytes;
                switch (sampleFormat) {
                case AV_SAMPLE_FMT_U8:
                case AV_SAMPLE_FMT_U8P: {
                    const qint16 value = qint16((int(plane[at]) - 128) << 8);
                    std::memcpy(to, &value, 2);
                    break;
                }
                case AV_SAMPLE_FMT_DBL:
                case AV_SAMPLE_FMT_DBLP: {
                    double value;
                    std::memcpy(&value, plane + at * 8, 8);
                    const float narrowed = float(value);
                    std::memcpy(to, &narrowed, 4);
                    break;
                }
                default: // S16, S32, FLT and their planes: as they are
                    std::memcpy(to, plane + qint64(at) * sampleBytes, size_t(sampleBytes));
                    break;
                }
            }
        }
        frameUsed_ += count;
        done += count;
        wanted_ += count;
    }
    return done;
}
