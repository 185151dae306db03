#pragma once

#include "AudioDecoder.h"

struct mpg123_handle_struct;

// One MP3 file decoded by libmpg123 to 16-bit PCM, with its exact length
// (encoder delay and padding trimmed) and sample-exact seeking.
class Mp3Decoder : public AudioDecoder
{
public:
    Mp3Decoder();
    ~Mp3Decoder() override;
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    bool open(const QString& path, QString* error) override;
    void close() override;
    bool isOpen() const override { return open_; }

    PcmFormat format() const override { return format_; }
    qint64 lengthFrames() const override { return lengthFrames_; }

    void seekFrame(qint64 frame) override;
    qint64 readFrames(char* dst, qint64 maxFrames) override;

private:
    mpg123_handle_struct* handle_ = nullptr;
    bool open_ = false;
    bool ended_ = false;
    PcmFormat format_;
    qint64 lengthFrames_ = 0;
};
