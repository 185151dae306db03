#include "LyricsText.h"

#include <QStringDecoder>

#include <iconv.h>
#include <uchardet/uchardet.h>

#include <cerrno>
#include <optional>

namespace
{
QByteArray DetectEncoding(const QByteArray& bytes)
{
    uchardet_t detector = uchardet_new();
    uchardet_handle_data(detector, bytes.constData(), size_t(bytes.size()));
    uchardet_data_end(detector);
    QByteArray name = uchardet_get_charset(detector);
    uchardet_delete(detector);
    // Lyrics written on Windows in Western Europe: the usual guess when the
    // detector has none.
    return name.isEmpty() || name == "ASCII" ? QByteArray("WINDOWS-1252") : name;
}

// iconv, with every byte it cannot read turned into U+FFFD.
bool Convert(const QByteArray& bytes, const QByteArray& encoding, QString* text)
{
    iconv_t converter = iconv_open("UTF-8", encoding.constData());
    if (converter == iconv_t(-1))
        return false;
    QByteArray utf8;
    utf8.reserve(bytes.size() * 2);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char buffer[4096];
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        utf8.append(buffer, qsizetype(out - buffer));
        if (result == size_t(-1) && errno != E2BIG) {
            // EILSEQ or EINVAL (cut off at the end): skip one byte.
            utf8.append("\xEF\xBF\xBD");
            ++in;
            --inLeft;
        }
    }
    iconv_close(converter);
    *text = QString::fromUtf8(utf8);
    return true;
}
// UTF-16 without a byte-order mark: the ASCII of the tags leaves a NUL in
// every other byte, on the odd side for little-endian text.
std::optional<QStringDecoder::Encoding> Utf16WithoutMark(const QByteArray& bytes)
{
    const qsizetype sample = qMin<qsizetype>(bytes.size(), 4096) & ~qsizetype(1);
    if (sample < 4)
        return std::nullopt;
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    for (qsizetype i = 0; i < sample; i += 2) {
        evenZeros += bytes[i] == 0;
        oddZeros += bytes[i + 1] == 0;
    }
    const qsizetype pairs = sample / 2;
    if (oddZeros * 10 >= pairs * 3 && evenZeros * 20 < pairs)
        return QStringDecoder::Utf16LE;
    if (evenZeros * 10 >= pairs * 3 && oddZeros * 20 < pairs)
        return QStringDecoder::Utf16BE;
    return std::nullopt;
}
} // namespace

QString DecodeLyricsText(const QByteArray& raw)
{
    // Notepad's "Unicode" files carry a UTF-16 byte-order mark.
    if (raw.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(raw.mid(2));
    if (raw.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(raw.mid(2));
    if (const std::optional<QStringDecoder::Encoding> wide = Utf16WithoutMark(raw))
        return QStringDecoder(*wide).decode(raw);
    const QByteArray bytes = raw.startsWith("\xEF\xBB\xBF") ? raw.mid(3) : raw;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    if (Convert(bytes, DetectEncoding(bytes), &text))
        return text;
    return QString::fromLatin1(bytes);
}
