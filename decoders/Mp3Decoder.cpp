// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Decoder.h"

#include "AudioFile.h"
#include "Mp3LeadIn.h"
#include "XingTag.h"
#include "base/LocalPath.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <mpg123.h>

#include <cerrno>
#include <cstring>
#include <mutex>

Q_LOGGING_CATEGORY(lcDecoder, "orvel.decoders", QtWarningMsg)

namespace
{
void initLibraryOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

// MP3 streams run from 8 to 320 kbit/s; with room for tags and rounding.
bool plausibleLength(qint64 fileBytes, off_t frames, long rate)
{
    const double seconds = double(frames) / double(rate);
    const double kbps = double(fileBytes) * 8.0 / 1000.0 / seconds;
    return kbps >= 6.0 && kbps <= 700.0;
}
} // namespace

Mp3Decoder::Mp3Decoder()
{
    initLibraryOnce();
    int err = MPG123_OK;
    handle_ = mpg123_new(nullptr, &err);
    if (!handle_)
        qFatal("libmpg123: %s", mpg123_plain_strerror(err));
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    mpg123_getparam(handle_, MPG123_PREFRAMES, &defaultPreframes_, nullptr);
    allowEveryFormat();
}

void Mp3Decoder::allowEveryFormat()
{
    // Every stream is decoded as stereo, a mono frame on both sides: one
    // that turns from mono to stereo midway (or back) goes on through the
    // change in one shape, its stereo frames whole.
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle_, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
}

Mp3Decoder::~Mp3Decoder()
{
    close();
    mpg123_delete(handle_);
}

bool Mp3Decoder::open(const QString& path, QString* error)
{
    return openFile(path, nullptr, error);
}

bool Mp3Decoder::openAfter(const QString& path, const Mp3Decoder& previous, QString* error)
{
    return openFile(path, &previous, error);
}

bool Mp3Decoder::openFile(const QString& path, const Mp3Decoder* previous, QString* error)
{
    close();
    const qint64 bytes = fileSize(path);
    if (bytes < 0) {
        *error = QCoreApplication::translate("Mp3Decoder", "The file \"%1\" does not exist")
                     .arg(readablePath(path));
        return false;
    }
    if (!isRegularFile(path)) {
        *error = QCoreApplication::translate("Mp3Decoder", "\"%1\" is not a file")
                     .arg(readablePath(path));
        return false;
    }
    // An encoder tag that does not hold true gives no true place for the
    // encoder's delay and padding either: such a stream plays whole.
    const bool tagTrusted = encoderTagMatchesFile(path);
    mpg123_param(handle_, tagTrusted ? MPG123_ADD_FLAGS : MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0.0);
    Shape alone;
    if (!openStream(path, nullptr, tagTrusted, bytes, &alone, error))
        return false;
    Shape shape = alone;
    // A tagged file was encoded on its own and starts clean. A track of
    // another format or frame size, or one whose frames do not add up the
    // same behind the lead-in, was not cut from the same encoding.
    if (!tagTrusted && previous && previous->open_ && !previous->tagTrusted_ &&
        previous->format_ == alone.format && previous->samplesPerFrame_ == alone.samplesPerFrame &&
        previous->mono_ == alone.mono) {
        closeStream();
        Shape joined;
        if (!openStream(path, previous, tagTrusted, bytes, &joined, error) ||
            joined.format != alone.format || joined.lengthFrames != alone.lengthFrames) {
            closeStream();
            if (!openStream(path, nullptr, tagTrusted, bytes, &shape, error))
                return false;
        }
    }
    // Its last frames, for a track cut from the same encoding to follow.
    if (!tagTrusted) {
        tail_ = findMp3Tail(handle_);
        tail_.offset -= joined_ ? joined_->leadInBytes() : 0;
        if (tail_.offset < 0)
            tail_ = {};
    }
    path_ = path;
    tagTrusted_ = tagTrusted;
    samplesPerFrame_ = shape.samplesPerFrame;
    mono_ = shape.mono;
    format_ = shape.format;
    lengthFrames_ = shape.lengthFrames;
    open_ = true;
    ended_ = false;
    seekFrame(0);
    return true;
}

bool Mp3Decoder::openStream(const QString& path, const Mp3Decoder* previous, bool tagTrusted,
                            qint64 fileBytes, Shape* shape, QString* error)
{
    allowEveryFormat();
    if (!openHandle(path, previous, error))
        return false;
    const auto fail = [&] {
        closeStream();
        *error = notAnMp3Stream(path);
        return false;
    };
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // Reading the format decodes the first frame: files without MPEG audio fail here.
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0)
        return fail();
    // The rest of the stream keeps its first frame's rate.
    mpg123_format_none(handle_);
    mpg123_format(handle_, rate, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // Untagged lengths are guesses and a cut file breaks its tag's promise:
    // then only a scan of every frame gives the true length.
    if (!tagTrusted && mpg123_scan(handle_) != MPG123_OK)
        return fail();
    off_t length = mpg123_length(handle_) - off_t(leadInFrames_);
    // A forged or broken tag can promise days of sound from a few kilobytes:
    // a length no MP3 bit rate explains is not trusted.
    if (length > 0 && !plausibleLength(fileBytes, length, rate) &&
        mpg123_scan(handle_) == MPG123_OK)
        length = mpg123_length(handle_) - off_t(leadInFrames_);
    if (length <= 0)
        return fail();
    mpg123_frameinfo info{};
    const bool mono = mpg123_info(handle_, &info) == MPG123_OK && info.mode == MPG123_M_MONO;
    *shape = Shape{PcmFormat{int(rate), channels}, qint64(length), mpg123_spf(handle_), mono};
    return true;
}

bool Mp3Decoder::openHandle(const QString& path, const Mp3Decoder* previous, QString* error)
{
    if (previous && openJoined(path, *previous))
        return true;
    if (mpg123_open(handle_, pathBytes(path).constData()) == MPG123_OK)
        return true;
    const int code = errno;
    *error = QCoreApplication::translate("Mp3Decoder", "Cannot open the file \"%1\": %2")
                 .arg(readablePath(path), QString::fromLocal8Bit(std::strerror(code ? code : EIO)));
    return false;
}

bool Mp3Decoder::openJoined(const QString& path, const Mp3Decoder& previous)
{
    if (previous.tail_.isEmpty())
        return false;
    QByteArray leadIn = readMp3Tail(previous.path_, previous.tail_.offset);
    if (leadIn.isEmpty())
        return false;
    auto stream = std::make_unique<JoinedMp3Stream>(std::move(leadIn));
    if (!stream->open(path))
        return false;
    mpg123_replace_reader_handle(handle_, JoinedMp3Stream::read, JoinedMp3Stream::seek, nullptr);
    // Every start and seek decodes that many frames before it.
    mpg123_param(handle_, MPG123_PREFRAMES, kMp3LeadInFrames, 0.0);
    if (mpg123_open_handle(handle_, stream.get()) != MPG123_OK) {
        mpg123_param(handle_, MPG123_PREFRAMES, defaultPreframes_, 0.0);
        return false;
    }
    joined_ = std::move(stream);
    leadInFrames_ = previous.tail_.frames * previous.samplesPerFrame_;
    return true;
}

void Mp3Decoder::closeStream()
{
    mpg123_close(handle_);
    if (joined_)
        mpg123_param(handle_, MPG123_PREFRAMES, defaultPreframes_, 0.0);
    joined_.reset();
    leadInFrames_ = 0;
}

void Mp3Decoder::close()
{
    closeStream();
    path_.clear();
    tagTrusted_ = false;
    tail_ = {};
    samplesPerFrame_ = 0;
    if (!open_)
        return;
    open_ = false;
    ended_ = false;
    format_ = {};
    lengthFrames_ = 0;
    position_ = 0;
}

void Mp3Decoder::seekFrame(qint64 frame)
{
    if (!open_)
        return;
    const qint64 target = qBound<qint64>(0, frame, lengthFrames_);
    ended_ = mpg123_seek(handle_, off_t(leadInFrames_ + target), SEEK_SET) < 0;
    position_ = target;
    if (ended_)
        qCWarning(lcDecoder) << "seek failed:" << mpg123_strerror(handle_);
}

qint64 Mp3Decoder::readFrames(char* dst, qint64 maxFrames)
{
    // A damaged stream can decode to more than its scan counted.
    maxFrames = qMin(maxFrames, lengthFrames_ - position_);
    if (!open_ || ended_ || maxFrames <= 0)
        return 0;
    const size_t frameBytes = size_t(format_.bytesPerFrame());
    const size_t wanted = size_t(maxFrames) * frameBytes;
    size_t total = 0;
    while (total < wanted) {
        size_t done = 0;
        const int rc = mpg123_read(handle_, reinterpret_cast<unsigned char*>(dst) + total,
                                   wanted - total, &done);
        total += done;
        if (rc == MPG123_OK || rc == MPG123_NEW_FORMAT)
            continue; // the first read reports the format with no bytes: go on
        if (rc != MPG123_DONE)
            qCWarning(lcDecoder) << "decoding stopped:" << mpg123_strerror(handle_);
        ended_ = true;
        break;
    }
    position_ += qint64(total / frameBytes);
    return qint64(total / frameBytes);
}
