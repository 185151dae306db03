#include "Mp3Decoder.h"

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
void InitLibraryOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

QString NotMp3(const QString& path)
{
    return QCoreApplication::translate("Mp3Decoder", "The file \"%1\" is not an MP3 audio stream")
        .arg(ReadablePath(path));
}
// MP3 streams run from 8 to 320 kbit/s; with room for tags and rounding.
bool PlausibleLength(qint64 fileBytes, off_t frames, long rate)
{
    const double seconds = double(frames) / double(rate);
    const double kbps = double(fileBytes) * 8.0 / 1000.0 / seconds;
    return kbps >= 6.0 && kbps <= 700.0;
}
} // namespace

Mp3Decoder::Mp3Decoder()
{
    InitLibraryOnce();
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
    Close();
    mpg123_delete(handle_);
}

bool Mp3Decoder::Open(const QString& path, QString* error)
{
    Close();
    const qint64 fileSize = FileSize(path);
    if (fileSize < 0) {
        *error = QCoreApplication::translate("Mp3Decoder", "The file \"%1\" does not exist")
                     .arg(ReadablePath(path));
        return false;
    }
    if (!IsRegularFile(path)) {
        *error = QCoreApplication::translate("Mp3Decoder", "\"%1\" is not a file")
                     .arg(ReadablePath(path));
        return false;
    }
    if (mpg123_open(handle_, PathBytes(path).constData()) != MPG123_OK) {
        const int code = errno;
        *error =
            QCoreApplication::translate("Mp3Decoder", "Cannot open the file \"%1\": %2")
                .arg(ReadablePath(path), QString::fromLocal8Bit(std::strerror(code ? code : EIO)));
        return false;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // Reading the format decodes the first frame: files without MPEG audio fail here.
    if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0) {
        mpg123_close(handle_);
        *error = NotMp3(path);
        return false;
    }
    // Untagged lengths are guesses and a cut file breaks its tag's promise:
    // then only a scan of every frame gives the true length.
    if (!EncoderTagMatchesFile(path) && mpg123_scan(handle_) != MPG123_OK) {
        mpg123_close(handle_);
        *error = NotMp3(path);
        return false;
    }
    off_t length = mpg123_length(handle_);
    // A forged or broken tag can promise days of sound from a few kilobytes:
    // a length no MP3 bit rate explains is not trusted.
    if (length > 0 && !PlausibleLength(fileSize, length, rate) && mpg123_scan(handle_) == MPG123_OK)
        length = mpg123_length(handle_);
    if (length <= 0) {
        mpg123_close(handle_);
        *error = NotMp3(path);
        return false;
    }
    format_ = PcmFormat{int(rate), channels};
    lengthFrames_ = length;
    open_ = true;
    ended_ = false;
    SeekFrame(0);
    return true;
}

void Mp3Decoder::Close()
{
    if (!open_)
        return;
    mpg123_close(handle_);
    open_ = false;
    ended_ = false;
    format_ = {};
    lengthFrames_ = 0;
}

void Mp3Decoder::SeekFrame(qint64 frame)
{
    if (!open_)
        return;
    const qint64 target = qBound<qint64>(0, frame, lengthFrames_);
    ended_ = mpg123_seek(handle_, off_t(target), SEEK_SET) < 0;
    if (ended_)
        qCWarning(lcDecoder) << "seek failed:" << mpg123_strerror(handle_);
}

qint64 Mp3Decoder::ReadFrames(char* dst, qint64 maxFrames)
{
    if (!open_ || ended_ || maxFrames <= 0)
        return 0;
    const size_t frameBytes = size_t(format_.BytesPerFrame());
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
