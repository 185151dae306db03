// SPDX-License-Identifier: GPL-3.0-or-later
#include "AudioFile.h"

#include "Downmix.h"

#include "FfmpegLoader.h"
#include "FlacDecoder.h"
#include "Mp3Decoder.h"
#include "OpusDecoder.h"
#include "SpanDecoder.h"
#include "VorbisDecoder.h"
#include "WavDecoder.h"
#include "WavPackDecoder.h"
#include "base/LocalPath.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace
{
// The highest rate a sound server takes (PulseAudio's limit).
constexpr int maxSampleRate = 384000;
} // namespace

// Opens the file a second time just to learn the reason: a failed open fills it in, while a
// successful one means the trouble lay elsewhere, so a general reason is used. The probe file
// closes itself on return.
QString cannotOpenFile(const QString& path)
{
    QFile file;
    QString reason;
    if (openForReading(file, path, &reason))
        reason = QCoreApplication::translate("AudioFile", "it cannot be read");
    // Both values go into one arg call, which fills the two places at once, so a "%2" inside the
    // path stays as it is.
    return QCoreApplication::translate("AudioFile", "Cannot open the file \"%1\": %2")
        .arg(readablePath(path), reason);
}

// Picks a whole sentence per container, so that each can be translated on its own. The switch has
// no default: a container without a case falls through to the sentence below that lists every
// format.
QString notAStreamOf(const QString& path, AudioContainer container)
{
    switch (container) {
    case AudioContainer::Flac:
        return QCoreApplication::translate("AudioFile", "Not a FLAC audio stream: \"%1\"")
            .arg(readablePath(path));
    case AudioContainer::OggVorbis:
        return QCoreApplication::translate("AudioFile", "Not an Ogg Vorbis audio stream: \"%1\"")
            .arg(readablePath(path));
    case AudioContainer::OggOpus:
        return QCoreApplication::translate("AudioFile", "Not an Opus audio stream: \"%1\"")
            .arg(readablePath(path));
    case AudioContainer::Wav:
        return QCoreApplication::translate("AudioFile", "Not a WAV audio stream: \"%1\"")
            .arg(readablePath(path));
    case AudioContainer::WavPack:
        return QCoreApplication::translate("AudioFile", "Not a WavPack audio stream: \"%1\"")
            .arg(readablePath(path));
    case AudioContainer::Mp4:
        return QCoreApplication::translate("AudioFile", "Not an M4A audio stream: \"%1\"")
            .arg(readablePath(path));
    case AudioContainer::Ape:
        return QCoreApplication::translate("AudioFile", "Not a Monkey's Audio stream: \"%1\"")
            .arg(readablePath(path));
    case AudioContainer::Adts:
        return QCoreApplication::translate("AudioFile", "Not an AAC audio stream: \"%1\"")
            .arg(readablePath(path));
    // Neither kind names one format that was expected, so both get the full list.
    case AudioContainer::OggOther:
    case AudioContainer::Other:
        break;
    }
    return QCoreApplication::translate("AudioFile",
                                       "Not an MP3, FLAC, Ogg Vorbis, Opus, WAV, WavPack, "
                                       "M4A, AAC or Monkey's Audio stream: \"%1\"")
        .arg(readablePath(path));
}

// The reason is the module loader's own text, set in brackets after the sentence.
QString cannotDecodeWithoutModule(const QString& path, const QString& reason)
{
    return QCoreApplication::translate(
               "AudioFile", "The file \"%1\" cannot be played: Orvel's decoder module is "
                            "missing (%2)")
        .arg(readablePath(path), reason);
}

// openAudioFile compares an error with this text to recognise "no MP3 found", so a decoder has to
// report that case through this function for the wider message to take its place.
QString notAnMp3Stream(const QString& path)
{
    return QCoreApplication::translate("Mp3Decoder", "Not an MP3 audio stream: \"%1\"")
        .arg(readablePath(path));
}

QString formatChangesMidway(const QString& path)
{
    return QCoreApplication::translate("AudioFile",
                                       "Changes its sample rate or channels midway: \"%1\"")
        .arg(readablePath(path));
}

// For a stream whose header leaves its length out in a file above the size its decoder is willing
// to read through, as FlacDecoder does.
QString lengthNotStated(const QString& path)
{
    return QCoreApplication::translate(
               "AudioFile", "The file \"%1\" does not state its length and is too large to count")
        .arg(readablePath(path));
}

// Channels are checked before the rate, so a file with both out of range is told of its channels.
// Both ranges include their ends: 8 channels at 384000 Hz pass, 9 channels or 384001 Hz do not.
QString unplayableFormat(const QString& path, const PcmFormat& format)
{
    if (format.channels < 1 || format.channels > 8)
        return QCoreApplication::translate(
                   "AudioFile", "The file \"%1\" has %2 channels: Orvel plays from one to eight")
            .arg(readablePath(path))
            .arg(format.channels);
    if (format.sampleRate < 1 || format.sampleRate > maxSampleRate)
        return QCoreApplication::translate(
                   "AudioFile",
                   "The file \"%1\" has a sample rate of %2 Hz, which no sound output plays")
            .arg(readablePath(path))
            .arg(format.sampleRate);
    // A null string is the "playable" answer; callers test it with isEmpty.
    return {};
}

// Goes from existence to container to decoder to open, and gives up at the first step that fails.
// The container decides the decoder, and later also how a failed open is worded. The result may be
// a Downmix around the decoder, so callers must take the format from what is returned.
std::unique_ptr<AudioDecoder> openAudioFile(const QString& path, QString* error,
                                            const AudioDecoder* previous)
{
    // Gone since the folder was read: missing, whatever its name says.
    if (!isRegularFile(path) && !QFileInfo(path).exists()) {
        if (error)
            *error =
                QCoreApplication::translate("AudioFile", "Missing: \"%1\"").arg(readablePath(path));
        return nullptr;
    }
    const AudioContainer container = audioContainerOf(path);
    std::unique_ptr<AudioDecoder> decoder;
    switch (container) {
    case AudioContainer::Flac:
        decoder = std::make_unique<FlacDecoder>();
        break;
    case AudioContainer::OggVorbis:
        decoder = std::make_unique<VorbisDecoder>();
        break;
    case AudioContainer::OggOpus:
        decoder = std::make_unique<OpusDecoder>();
        break;
    case AudioContainer::Wav:
        decoder = std::make_unique<WavDecoder>();
        break;
    case AudioContainer::WavPack:
        decoder = std::make_unique<WavPackDecoder>();
        break;
    case AudioContainer::Mp4:
    case AudioContainer::Ape:
    case AudioContainer::Adts:
        // FFmpeg's libraries are loaded at the first file that needs them.
        decoder = loadFfmpegDecoder(
            container, container == AudioContainer::Mp4 ? readMp4Trim(path) : Mp4Trim{}, error);
        // The loader's reason is already in *error and is wrapped here in a sentence that names
        // the file.
        if (!decoder) {
            *error = cannotDecodeWithoutModule(path, *error);
            return nullptr;
        }
        break;
    // An Ogg stream of another codec and unrecognised content both go to the MP3 decoder, whose
    // open then settles whether there is anything to play.
    case AudioContainer::OggOther:
    case AudioContainer::Other:
        decoder = std::make_unique<Mp3Decoder>();
        break;
    }
    // The MP3 decoder tells a missing, odd or unreadable file apart; the
    // others are only chosen for a file whose first bytes were read.
    auto* mp3 = dynamic_cast<Mp3Decoder*>(decoder.get());
    // The cast gives null for no previous track and for a decoder of another type, a Downmix
    // included; the file is then opened on its own.
    const auto* previousMp3 = dynamic_cast<const Mp3Decoder*>(previous);
    const bool opened =
        mp3 && previousMp3 ? mp3->openAfter(path, *previousMp3, error) : decoder->open(path, error);
    if (!opened && (container == AudioContainer::Mp4 || container == AudioContainer::Ape ||
                    container == AudioContainer::Adts)) {
        // FFmpeg's words say what is wrong with it, after ours.
        *error = notAStreamOf(path, container) + QStringLiteral(": ") + *error;
        return nullptr;
    }
    if (!opened) {
        // The name only affects the wording. "song.mp3" without an MP3 stream keeps the MP3
        // message, while "notes.txt" with the same content gets the list of every format. An
        // unrecognised file that failed for another reason, such as not being readable, keeps that
        // reason.
        const bool mp3Named = path.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive);
        if (container == AudioContainer::OggOther ||
            (container == AudioContainer::Other && !mp3Named && *error == notAnMp3Stream(path)))
            *error = notAStreamOf(path, container);
        return nullptr;
    }
    // Outputs play mono and stereo: more channels are mixed down.
    if (Downmix::mixes(decoder->format().channels))
        return std::make_unique<Downmix>(std::move(decoder));
    return decoder;
}

// Opens the whole file first, since the rate needed to turn the span's times into frames is known
// only then, and afterwards wraps it in a SpanDecoder that owns it.
std::unique_ptr<AudioDecoder> openAudioSpan(const FileSpan& span, QString* error,
                                            const AudioDecoder* previous)
{
    // Only a whole file follows another one's encoding.
    if (span.isWholeFile())
        return openAudioFile(span.path, error, previous);
    std::unique_ptr<AudioDecoder> file = openAudioFile(span.path, error);
    if (!file)
        return nullptr;
    // These are frames already when unitsPerSecond is 0; otherwise they are converted below.
    qint64 first = span.firstFrame;
    qint64 end = span.endFrame;
    if (span.unitsPerSecond > 0) {
        // Exact for every rate the unit divides (CD frames: 44.1 and 48 kHz);
        // the factors stay far below overflow for any time a sheet can state.
        const qint64 rate = file->format().sampleRate;
        // Multiplying before dividing keeps the result exact: with 75 units a second at 44100 Hz,
        // unit 150 gives 150 * 44100 / 75 = frame 88200. The cap of 2^40 times a rate below 2^19
        // stays under 2^59, well inside 64 bits. A negative end is no time but a mark, so it is
        // passed on unconverted.
        first = qMin<qint64>(first, qint64(1) << 40) * rate / span.unitsPerSecond;
        if (end >= 0)
            end = qMin<qint64>(end, qint64(1) << 40) * rate / span.unitsPerSecond;
    }
    auto track = std::make_unique<SpanDecoder>(std::move(file), first, end);
    // The length is asked of the span, not of the file, so a start at or beyond the file's last
    // frame shows up here. Returning null also destroys the file opened above.
    if (track->lengthFrames() <= 0) {
        // A sheet's times past the image's end leave it nothing to play.
        *error = QCoreApplication::translate("AudioFile",
                                             "A cue sheet's track lies past the end of \"%1\"")
                     .arg(readablePath(span.path));
        return nullptr;
    }
    return track;
}
