#pragma once

#include "PcmFormat.h"

#include <QString>

struct mpg123_handle_struct;

// One MP3 file decoded by libmpg123 to 16-bit PCM, with its exact length
// (encoder delay and padding trimmed) and sample-exact seeking.
class Mp3Decoder
{
public:
    Mp3Decoder();
    ~Mp3Decoder();
    Mp3Decoder(const Mp3Decoder&) = delete;
    Mp3Decoder& operator=(const Mp3Decoder&) = delete;

    // False with *error saying what is wrong with the file (missing,
    // unreadable, not an MP3 stream); nothing is open then.
    bool open(const QString& path, QString* error);
    void close();
    bool isOpen() const { return open_; }

    PcmFormat format() const { return format_; }
    qint64 lengthFrames() const { return lengthFrames_; }

    // Moves the read position to frame (clamped to the length).
    void seekFrame(qint64 frame);
    // Decodes up to maxFrames frames into dst; 0 once the stream has ended.
    // A damaged stretch ends the stream there.
    qint64 readFrames(char* dst, qint64 maxFrames);

private:
    mpg123_handle_struct* handle_ = nullptr;
    bool open_ = false;
    bool ended_ = false;
    PcmFormat format_;
    qint64 lengthFrames_ = 0;
};
