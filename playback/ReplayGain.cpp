#include "ReplayGain.h"

#include "base/AudioContainer.h"
#include "base/LocalPath.h"
#include "decoders/XingTag.h"
#include "lyrics/OtherTags.h"
#include "lyrics/VorbisComments.h"

#include <QFile>
#include <QRegularExpression>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

#include <cmath>

namespace
{
// No mastering needs more: a value beyond is a broken tag.
constexpr double kMaxGainDb = 60.0;
constexpr double kMaxPeak = 100.0;

QString fromTagLib(const TagLib::String& text)
{
    return QString::fromStdWString(text.toWString()).trimmed();
}

// The four values from texts found under their names.
template <typename Lookup> LoudnessTags loudnessFrom(Lookup lookup)
{
    LoudnessTags tags;
    tags.trackGain = gainFromText(lookup("REPLAYGAIN_TRACK_GAIN"));
    tags.trackPeak = peakFromText(lookup("REPLAYGAIN_TRACK_PEAK"));
    tags.albumGain = gainFromText(lookup("REPLAYGAIN_ALBUM_GAIN"));
    tags.albumPeak = peakFromText(lookup("REPLAYGAIN_ALBUM_PEAK"));
    return tags;
}

LoudnessTags fromComment(const TagLib::Ogg::XiphComment& comment, bool opus)
{
    const auto lookup = [&](const char* key) { return vorbisCommentField(comment, key); };
    LoudnessTags tags = loudnessFrom(lookup);
    if (!opus)
        return tags;
    // Opus's own: Q7.8 dB over the stream's output gain, to -23 LUFS.
    const auto r128 = [&](const char* key) -> std::optional<double> {
        bool ok = false;
        const int value = lookup(key).toInt(&ok);
        if (!ok || value < -32768 || value > 32767)
            return std::nullopt;
        return value / 256.0 + 5.0;
    };
    if (const auto track = r128("R128_TRACK_GAIN"))
        tags.trackGain = track;
    if (const auto album = r128("R128_ALBUM_GAIN"))
        tags.albumGain = album;
    return tags;
}

LoudnessTags fromOtherTags(const QString& path)
{
    const TagFields fields = readOtherTags(path);
    return loudnessFrom([&](const char* key) { return tagField(fields, key); });
}

LoudnessTags fromMp3(const QString& path)
{
    LoudnessTags tags;
    QFile probe;
    if (openForReading(probe, path) && probe.read(3) == "ID3") {
        probe.close();
        const QByteArray name = pathBytes(path);
        TagLib::MPEG::File file(name.constData(), false);
        if (file.isValid() && file.hasID3v2Tag()) {
            const TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
            const TagLib::ID3v2::FrameList frames = tag->frameList("TXXX");
            // Taggers differ in the description's letter case.
            tags = loudnessFrom([&](const char* key) {
                for (TagLib::ID3v2::Frame* frame : frames) {
                    auto* text = dynamic_cast<TagLib::ID3v2::UserTextIdentificationFrame*>(frame);
                    if (text && text->fieldList().size() > 1 &&
                        fromTagLib(text->description())
                                .compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
                        return fromTagLib(text->fieldList()[1]);
                }
                return QString();
            });
        }
    }
    if (tags.trackGain || tags.albumGain)
        return tags;
    // An APEv2 tag behind the frames (mp3gain writes one).
    tags = fromOtherTags(path);
    if (tags.trackGain || tags.albumGain)
        return tags;
    const LameReplayGain lame = lameReplayGain(path);
    tags.trackGain = lame.track;
    tags.albumGain = lame.album;
    if (lame.peak && *lame.peak <= kMaxPeak) {
        tags.trackPeak = lame.peak;
        tags.albumPeak = lame.peak;
    }
    return tags;
}
} // namespace

QString replayGainModeName(ReplayGainMode mode)
{
    switch (mode) {
    case ReplayGainMode::Track:
        return QStringLiteral("track");
    case ReplayGainMode::Album:
        return QStringLiteral("album");
    case ReplayGainMode::Off:
        break;
    }
    return QStringLiteral("off");
}

std::optional<ReplayGainMode> replayGainModeNamed(const QString& name)
{
    const QString word = name.trimmed().toLower();
    for (ReplayGainMode mode :
         {ReplayGainMode::Off, ReplayGainMode::Track, ReplayGainMode::Album}) {
        if (word == replayGainModeName(mode))
            return mode;
    }
    return std::nullopt;
}

std::optional<double> gainFromText(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+))\\s*(?:dB)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const double db = match.captured(1).toDouble();
    if (!std::isfinite(db) || std::abs(db) > kMaxGainDb)
        return std::nullopt;
    return db;
}

std::optional<double> peakFromText(const QString& text)
{
    bool ok = false;
    const double peak = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(peak) || peak <= 0.0 || peak > kMaxPeak)
        return std::nullopt;
    return peak;
}

LoudnessTags readLoudnessTags(const QString& path)
{
    const AudioContainer container = audioContainerOf(path);
    if (container == AudioContainer::Wav || container == AudioContainer::WavPack ||
        container == AudioContainer::Mp4 || container == AudioContainer::Ape)
        return fromOtherTags(path);
    if (container == AudioContainer::Other)
        return fromMp3(path);
    LoudnessTags tags;
    readVorbisComments(path, container, [&](const TagLib::Ogg::XiphComment& comment) {
        tags = fromComment(comment, container == AudioContainer::OggOpus);
    });
    return tags;
}

double replayGainFactor(const LoudnessTags& tags, ReplayGainMode mode)
{
    if (mode == ReplayGainMode::Off)
        return 1.0;
    const bool album = mode == ReplayGainMode::Album;
    std::optional<double> gain = album ? tags.albumGain : tags.trackGain;
    std::optional<double> peak = album ? tags.albumPeak : tags.trackPeak;
    if (!gain) {
        gain = album ? tags.trackGain : tags.albumGain;
        peak = album ? tags.trackPeak : tags.albumPeak;
    }
    if (!gain)
        return 1.0;
    double factor = std::pow(10.0, *gain / 20.0);
    if (peak && factor * *peak > 1.0)
        factor = 1.0 / *peak;
    return factor;
}
