// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AudioDecoder.h"
#include "Mp3LeadIn.h"

#include <memory>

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
    // Opens path as the track that follows previous without a gap: where
    // both are untagged MP3 of one format (cut from one encoding, as
    // `lame --nogap` writes them), it is decoded after previous's last
    // frames, so that it starts where previous ends.
    bool openAfter(const QString& path, const Mp3Decoder& previous, QString* error);
    void close() override;
    bool isOpen() const override { return open_; }

    PcmFormat format() const override { return format_; }
    qint64 lengthFrames() const override { return lengthFrames_; }

    void seekFrame(qint64 frame) override;
    qint64 readFrames(char* dst, qint64 maxFrames) override;

private:
    struct Shape {
        PcmFormat format;
        qint64 lengthFrames = 0;
        long samplesPerFrame = 0;
        bool mono = false; // the first frame's own channels (it plays as stereo)
    };
    // Lets libmpg123 decode at any rate (a new file's own), always as stereo.
    void allowEveryFormat();
    bool openFile(const QString& path, const Mp3Decoder* previous, QString* error);
    // Opens the handle (see openHandle) and reads the stream's shape; false
    // with *error and the handle closed when it holds no MPEG audio.
    bool openStream(const QString& path, const Mp3Decoder* previous, bool tagTrusted,
                    qint64 fileBytes, Shape* shape, QString* error);
    void closeStream();
    // Opens path on the handle; after previous's last frames when they can
    // be read, else on its own.
    bool openHandle(const QString& path, const Mp3Decoder* previous, QString* error);
    bool openJoined(const QString& path, const Mp3Decoder& previous);

    mpg123_handle_struct* handle_ = nullptr;
    std::unique_ptr<JoinedMp3Stream> joined_;
    QString path_;
    bool tagTrusted_ = false;
    long samplesPerFrame_ = 0;
    bool mono_ = false;
    Mp3Tail tail_; // where the last frames start, when untagged
    // Frames of the track before decoded ahead of this one's first.
    qint64 leadInFrames_ = 0;
    long defaultPreframes_ = 4;
    bool open_ = false;
    bool ended_ = false;
    PcmFormat format_;
    qint64 lengthFrames_ = 0;
    qint64 position_ = 0; // the next frame read
};
