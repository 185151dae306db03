// SPDX-License-Identifier: GPL-3.0-or-later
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

struct mpg123_handle_struct;

// Where a stream's last frames start (kMp3LeadInFrames of them or more, or
// all), and how many there are.
struct Mp3Tail {
    qint64 offset = 0;
    qint64 frames = 0;
    bool isEmpty() const { return frames == 0; }
};

// From the index of a stream libmpg123 has scanned; empty when it has none.
Mp3Tail findMp3Tail(mpg123_handle_struct* scanned);

// The file's bytes from offset up to the tags behind its last frame; empty
// when they cannot be read.
QByteArray readMp3Tail(const QString& path, qint64 offset);

// A lead-in followed by a file, read by libmpg123 as one stream.
class JoinedMp3Stream
{
public:
    explicit JoinedMp3Stream(QByteArray leadIn) : leadIn_(std::move(leadIn)) {}
    // False when the file cannot be read (its own open then tells why).
    bool open(const QString& path);
    qint64 leadInBytes() const { return leadIn_.size(); }

    // libmpg123's reader callbacks; handle is the stream.
    static ssize_t read(void* handle, void* buffer, size_t bytes);
    static off_t seek(void* handle, off_t offset, int whence);

private:
    QByteArray leadIn_;
    QFile file_;
    qint64 fileBytes_ = 0;
    qint64 at_ = 0;
};
