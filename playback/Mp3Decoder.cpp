#include "Mp3Decoder.h"

#include "AudioFile.h"
#include "XingTag.h"
#include "base/LocalPath.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <mpg123.h>

#include <cerrno>
#include <cstring>
#include <mutex>

Q_LOGGING_CATEGORY(lcDecoder, "orvel.playback.decoder", QtWarningMsg)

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
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
}

Mp3Decoder::~Mp3Decoder()
{
    close();
    mpg123_delete(handle_);
}

bool Mp3Decoder::open(const QString& path, QString* error)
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
    if (mpg123_open(handle_, pathBytes(path).constData()) != MPG123_OK) {
        const int code = errno;
        *error =
            QCoreApplication::translate("Mp3Decoder", "Cannot open the file \"%1\": %2")
                .arg(readablePath(path), QString::fromLocal8Bit(std::strerror(code ? code : EIO)));
        return false;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // Reading the format decodes the first frame: files without MPEG audio fail here.
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0) {
        mpg123_close(handle_);
        *error = notAnMp3Stream(path);
        return false;
    }
    // Untagged lengths are guesses and a cut file breaks its tag's promise:
    // then only a scan of every frame gives the true length.
    if (!tagTrusted && mpg123_scan(handle_) != MPG123_OK) {
        mpg123_close(handle_);
        *error = notAnMp3Stream(path);
        return false;
    }
    off_t length = mpg123_length(handle_);
    // A forged or broken tag can promise days of sound from a few kilobytes:
    // a length no MP3 bit rate explains is not trusted.
    if (length > 0 && !plausibleLength(bytes, length, rate) && mpg123_scan(handle_) == MPG123_OK)
        length = mpg123_length(handle_);
    if (length <= 0) {
        mpg123_close(handle_);
        *error = notAnMp3Stream(path);
        return false;
    }
    format_ = PcmFormat{int(rate), channels};
    lengthFrames_ = length;
    open_ = true;
    ended_ = false;
    seekFrame(0);
    return true;
}

void Mp3Decoder::close()
{
    if (!open_)
        return;
    mpg123_close(handle_);
    open_ = false;
    ended_ = false;
    format_ = {};
    lengthFrames_ = 0;
}

void Mp3Decoder::seekFrame(qint64 frame)
{
    if (!open_)
        return;
    const qint64 target = qBound<qint64>(0, frame, lengthFrames_);
    ended_ = mpg123_seek(handle_, off_t(target), SEEK_SET) < 0;
    if (ended_)
        qCWarning(lcDecoder) << "seek failed:" << mpg123_strerror(handle_);
}

qint64 Mp3Decoder::readFrames(char* dst, qint64 maxFrames)
{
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
    return qint64(total / frameBytes);
}
