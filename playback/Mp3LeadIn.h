#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/types.h>

// An MP3 track cut from the same encoding as the track before it (as
// `lame --nogap` writes an album) starts with frames that lean on the last
// frames of that track: on their bits (the bit reservoir) and on their sound
// (the overlap of the filter bank). Decoded on its own such a track starts
// with a click. Decoded after those last frames, it starts as the encoder
// cut it.

// How many frames ahead of the track are decoded to fill the reservoir and
// the overlap: at 8 kbit/s the reservoir reaches back more than four.
constexpr int kMp3LeadInFrames = 10;

// The last frames of an MP3 file, whole, with no tag behind them.
struct Mp3LeadIn {
    QByteArray bytes;
    qint64 frames = 0;
    long samplesPerFrame = 0;
    bool isEmpty() const { return frames == 0; }
};

// At least kMp3LeadInFrames (or all) of the file's frames; empty when the
// file cannot be read as MP3.
Mp3LeadIn readMp3LeadIn(const QString& path);

// A lead-in followed by a file, read by libmpg123 as one stream.
class JoinedMp3Stream
{
public:
    explicit JoinedMp3Stream(QByteArray leadIn) : leadIn_(std::move(leadIn)) {}
    // False with *reason in the system's words when the file cannot be read.
    bool open(const QString& path, QString* reason);

    // libmpg123's reader callbacks; handle is the stream.
    static ssize_t read(void* handle, void* buffer, size_t bytes);
    static off_t seek(void* handle, off_t offset, int whence);

private:
    QByteArray leadIn_;
    QFile file_;
    qint64 fileBytes_ = 0;
    qint64 at_ = 0;
};
