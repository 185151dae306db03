// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3LeadIn.h"

#include "base/LocalPath.h"

#include <QtEndian>

#include <mpg123.h>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace
{
// The bytes behind the last frame that are tags, not sound: ID3v1 and an
// APEv2 footer (with its header when it has one), in either order.
qint64 tagBytesAtEnd(QFile& file, qint64 end)
{
    qint64 tags = 0;
    // Each tag found moves the end back and the search starts over, so the order does not matter:
    // with ID3v1 last, 128 bytes are counted first and the APEv2 footer is then sought 32 bytes
    // before that tag.
    for (bool found = true; found;) {
        found = false;
        const qint64 at = end - tags;
        if (at >= 128 && file.seek(at - 128) && file.peek(3) == "TAG") {
            tags += 128;
            found = true;
            continue;
        }
        if (at < 32 || !file.seek(at - 32))
            break;
        const QByteArray footer = file.read(32);
        if (footer.size() == 32 && footer.startsWith("APETAGEX")) {
            quint32 size = 0;
            quint32 flags = 0;
            std::memcpy(&size, footer.constData() + 12, 4); // little-endian on disk
            std::memcpy(&flags, footer.constData() + 20, 4);
            // The size field covers items and footer but not the header, which the top flag bit
            // announces: 232 with a header makes 264.
            const qint64 whole = qint64(qFromLittleEndian(size)) +
                                 ((qFromLittleEndian(flags) & 0x80000000u) ? 32 : 0);
            // A size that cannot hold its own footer or reaches back past the file's start is
            // ignored, which ends the search.
            if (whole >= 32 && whole <= at) {
                tags += whole;
                found = true;
            }
        }
    }
    return tags;
}
} // namespace

// Offset and count are those of the whole scanned stream, lead-in included; openFile takes the
// lead-in's bytes off again.
Mp3Tail findMp3Tail(mpg123_handle* scanned)
{
    const off_t frames = mpg123_framelength(scanned);
    off_t* offsets = nullptr;
    off_t step = 0;
    size_t fill = 0;
    if (frames <= 0 || mpg123_index(scanned, &offsets, &step, &fill) != MPG123_OK || fill == 0 ||
        step <= 0)
        return {};
    // The index holds the byte offset of every step-th frame.
    size_t entry = 0;
    // Stops at the last entry with enough frames behind it: of 1000 frames with step 4, entry 247
    // (frame 988) leaves 12. A shorter stream stays at entry 0.
    while (entry + 1 < fill && off_t(entry + 1) * step <= frames - kMp3LeadInFrames)
        ++entry;
    if (offsets[entry] < 0 || off_t(entry) * step >= frames)
        return {};
    return {qint64(offsets[entry]), qint64(frames - off_t(entry) * step)};
}

QByteArray readMp3Tail(const QString& path, qint64 offset)
{
    QFile file;
    if (!openForReading(file, path))
        return {};
    const qint64 end = file.size() - tagBytesAtEnd(file, file.size());
    if (offset < 0 || offset >= end || !file.seek(offset))
        return {};
    QByteArray bytes = file.read(end - offset);
    // A short read counts as none, since the caller skips a fixed number of lead-in frames.
    return bytes.size() == end - offset ? bytes : QByteArray();
}

bool JoinedMp3Stream::open(const QString& path)
{
    if (!openForReading(file_, path))
        return false;
    fileBytes_ = file_.size();
    at_ = 0;
    return true;
}

ssize_t JoinedMp3Stream::read(void* handle, void* buffer, size_t bytes)
{
    auto* stream = static_cast<JoinedMp3Stream*>(handle);
    auto* out = static_cast<char*>(buffer);
    const qint64 leadBytes = stream->leadIn_.size();
    size_t done = 0;
    // A read may cross the seam: at 3900 of a 4000-byte lead-in, 500 bytes are 100 from memory and
    // 400 from the file's start.
    if (stream->at_ < leadBytes) {
        done = size_t(qMin<qint64>(qint64(bytes), leadBytes - stream->at_));
        std::memcpy(out, stream->leadIn_.constData() + stream->at_, done);
        stream->at_ += qint64(done);
    }
    while (done < bytes && stream->at_ < leadBytes + stream->fileBytes_) {
        const ssize_t got =
            ::pread(stream->file_.handle(), out + done, bytes - done, stream->at_ - leadBytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return done > 0 ? ssize_t(done) : -1;
        // The file has shrunk since open: without this the loop would never end.
        if (got == 0)
            break;
        done += size_t(got);
        stream->at_ += got;
    }
    return ssize_t(done);
}

off_t JoinedMp3Stream::seek(void* handle, off_t offset, int whence)
{
    auto* stream = static_cast<JoinedMp3Stream*>(handle);
    const qint64 size = stream->leadIn_.size() + stream->fileBytes_;
    qint64 to = -1;
    if (whence == SEEK_SET)
        to = offset;
    else if (whence == SEEK_CUR)
        to = stream->at_ + offset;
    else if (whence == SEEK_END)
        to = size + offset;
    // An unknown whence ends here too, with the position unchanged. Past the end is allowed; read
    // then returns 0.
    if (to < 0) {
        errno = EINVAL;
        return -1;
    }
    stream->at_ = to;
    return off_t(to);
}
