// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileTags.h"

#include "OtherTags.h"
#include "VorbisComments.h"
#include "base/AudioContainer.h"
#include "base/GainText.h"
#include "base/LocalPath.h"
#include "decoders/XingTag.h"

#include <QFile>

#include <taglib/apetag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/textidentificationframe.h>
#include <taglib/tpropertymap.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/xiphcomment.h>

namespace
{
// Reads a sound file's tag into one FileTags, with the reader chosen by the container. Vorbis
// comments go through fromComment, fields already gathered by name through fromFields, and the
// container Other through fromMp3, which combines an ID3v2 tag, an APEv2 tag and LAME's
// measurements in that order of preference. The readers share loudnessFrom, which takes a lookup
// function and so works on each kind of tag. What a tag doesn't state keeps its default, and
// nothing reports an error.
QString fromTagLib(const TagLib::String& text)
{
    return QString::fromStdWString(text.toWString());
}

void takeNames(const TagLib::Tag& tag, FileTags& tags)
{
    tags.artist = fromTagLib(tag.artist()).trimmed();
    tags.title = fromTagLib(tag.title()).trimmed();
    tags.album = fromTagLib(tag.album()).trimmed();
    // TagLib gives unsigned numbers; bounding them before the cast keeps a huge one from turning
    // negative.
    tags.number = int(qMin<unsigned>(tag.track(), 9999));
    tags.year = int(qMin<unsigned>(tag.year(), 9999));
    tags.genre = fromTagLib(tag.genre()).trimmed();
    const TagLib::PropertyMap properties = tag.properties();
    // The first value under a name, or an empty text when the name is missing or has no values.
    const auto first = [&](const char* key) {
        const auto found = properties.find(key);
        return found == properties.end() || found->second.isEmpty()
                   ? QString()
                   : fromTagLib(found->second.front()).trimmed();
    };
    tags.albumArtist = first("ALBUMARTIST");
    // "1/2" gives 1. A text that is no number gives 0, the same as a missing one.
    tags.disc = qBound(0, first("DISCNUMBER").section(u'/', 0, 0).toInt(), 999);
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

// Peaks alone don't count: without a gain, fromMp3 goes on to the next source.
bool statesGain(const LoudnessTags& tags)
{
    return tags.trackGain || tags.albumGain;
}

void takeFieldLyrics(const TagFields& fields, FileTags& tags)
{
    // A field may have several values, and all are added; LYRICS goes first, as the order of
    // lyricsTexts is the order they are looked at.
    tags.lyricsTexts += fields.value(QStringLiteral("LYRICS"));
    tags.lyricsTexts += fields.value(QStringLiteral("UNSYNCEDLYRICS"));
}

void fromFields(const TagFields& fields, FileTags& tags)
{
    tags.artist = tagField(fields, "ARTIST");
    tags.title = tagField(fields, "TITLE");
    tags.album = tagField(fields, "ALBUM");
    // "3" or "3/12".
    tags.number = qBound(0, tagField(fields, "TRACKNUMBER").section(u'/', 0, 0).toInt(), 9999);
    tags.albumArtist = tagField(fields, "ALBUMARTIST");
    tags.genre = tagField(fields, "GENRE");
    tags.disc = qBound(0, tagField(fields, "DISCNUMBER").section(u'/', 0, 0).toInt(), 999);
    // "2004" or "2004-05-01".
    tags.year = qBound(0, tagField(fields, "DATE").left(4).toInt(), 9999);
    tags.loudness = loudnessFrom([&](const char* key) { return tagField(fields, key); });
    takeFieldLyrics(fields, tags);
}

// Vorbis comments: LYRICS, else UNSYNCEDLYRICS; for Opus first its own
// R128 gains (Q7.8 dB over the output gain, to -23 LUFS: 5 dB below the
// ReplayGain level).
void fromComment(const TagLib::Ogg::XiphComment& comment, bool opus, FileTags& tags)
{
    takeNames(comment, tags);
    const auto lookup = [&](const char* key) { return vorbisCommentField(comment, key); };
    // The R128 gains below replace single values of this result, so the ReplayGain fields must be
    // read first; the peaks stay as read here.
    tags.loudness = loudnessFrom(lookup);
    if (opus) {
        const auto r128 = [&](const char* key) -> std::optional<double> {
            bool ok = false;
            const int value = lookup(key).toInt(&ok);
            // Q7.8 is a signed 16-bit number, so anything outside that range is no gain.
            if (!ok || value < -32768 || value > 32767)
                return std::nullopt;
            // -1280 gives -5 + 5 = 0 dB, and 256 gives 1 + 5 = 6 dB.
            return value / 256.0 + 5.0;
        };
        if (const auto track = r128("R128_TRACK_GAIN"))
            tags.loudness.trackGain = track;
        if (const auto album = r128("R128_ALBUM_GAIN"))
            tags.loudness.albumGain = album;
    }
    const TagLib::Ogg::FieldListMap& fields = comment.fieldListMap();
    // The values of both fields are collected, those of LYRICS first.
    for (const char* key : {"LYRICS", "UNSYNCEDLYRICS"}) {
        if (!fields.contains(key))
            continue;
        for (const TagLib::String& text : fields[key])
            tags.lyricsTexts << fromTagLib(text);
    }
}

// The stream's sample rate, from its first frame.
int streamSampleRate(const QString& mp3Path)
{
    const QByteArray name = pathBytes(mp3Path);
    // A second opening of the file, as fromMp3 opens it without audio properties. It is needed
    // just for lyrics timed in frames, and 0 tells that no rate was found.
    TagLib::MPEG::File file(name.constData(), true, TagLib::AudioProperties::Fast);
    return file.audioProperties() ? file.audioProperties()->sampleRate() : 0;
}

// SYLT times in MPEG frames become milliseconds at the stream's rate.
std::vector<TimedText> synchronizedLines(const TagLib::ID3v2::SynchronizedLyricsFrame& frame,
                                         const QString& mp3Path)
{
    using Frame = TagLib::ID3v2::SynchronizedLyricsFrame;
    const bool inFrames = frame.timestampFormat() == Frame::AbsoluteMpegFrames;
    const int sampleRate = inFrames ? streamSampleRate(mp3Path) : 0;
    // Without a rate the frames can't be turned into time, and the division below would be by
    // zero.
    if (inFrames && sampleRate <= 0)
        return {};
    std::vector<TimedText> lines;
    for (const Frame::SynchedText& synched : frame.synchedText()) {
        // A frame counts as 1152 samples: frame 1000 at 48000 Hz is 1000 * 1152 * 1000 / 48000 =
        // 24000 ms. Multiplying first keeps the precision, and needs 64 bits, as 10000 frames
        // would already overflow 32.
        const qint64 time =
            inFrames ? qint64(synched.time) * 1152 * 1000 / sampleRate : qint64(synched.time);
        lines.push_back({time, fromTagLib(synched.text).trimmed()});
    }
    return lines;
}

void fromId3v2(const TagLib::ID3v2::Tag& tag, const QString& path, FileTags& tags)
{
    takeNames(tag, tags);
    // Taggers differ in the description's letter case.
    const TagLib::ID3v2::FrameList userTexts = tag.frameList("TXXX");
    tags.loudness = loudnessFrom([&](const char* key) {
        for (TagLib::ID3v2::Frame* frame : userTexts) {
            auto* text = dynamic_cast<TagLib::ID3v2::UserTextIdentificationFrame*>(frame);
            // In TagLib the field list of a TXXX frame starts with the description and the value
            // follows, so two entries are needed before [1] is read. The first frame that matches
            // wins.
            if (text && text->fieldList().size() > 1 &&
                fromTagLib(text->description())
                        .trimmed()
                        .compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
                return fromTagLib(text->fieldList()[1]).trimmed();
        }
        return QString();
    });
    const TagLib::ID3v2::FrameListMap& frames = tag.frameListMap();
    tags.hasPicture = frames.contains("APIC") && !frames["APIC"].isEmpty();
    if (frames.contains("SYLT")) {
        for (TagLib::ID3v2::Frame* frame : frames["SYLT"]) {
            if (auto* synced = dynamic_cast<TagLib::ID3v2::SynchronizedLyricsFrame*>(frame)) {
                // Each frame replaces the result of the one before, and the first that gives lines
                // ends the search; an empty or unreadable one is thus passed over.
                tags.syncedLyrics = synchronizedLines(*synced, path);
                if (!tags.syncedLyrics.empty())
                    break;
            }
        }
    }
    // Read beside the timed lines too: the text may carry word times.
    if (frames.contains("USLT")) {
        for (TagLib::ID3v2::Frame* frame : frames["USLT"]) {
            if (auto* text = dynamic_cast<TagLib::ID3v2::UnsynchronizedLyricsFrame*>(frame))
                tags.lyricsTexts << fromTagLib(text->text());
        }
    }
}

void fromMp3(const QString& path, FileTags& tags)
{
    // A tag at the start is read; without one TagLib would search the whole
    // file for a tag further on: seconds for a large file of something
    // else. (A pipe put in its place would block the open: regular files only.)
    QFile probe;
    // The three bytes an ID3v2 tag begins with. A file that can't be opened takes the other
    // branch.
    const bool id3 = openForReading(probe, path) && probe.read(3) == "ID3";
    probe.close();
    if (id3) {
        const QByteArray name = pathBytes(path);
        // No audio properties: finding the first frame can mean reading the
        // whole of a large file that holds none.
        TagLib::MPEG::File file(name.constData(), false);
        if (file.isValid() && file.hasID3v2Tag())
            fromId3v2(*file.ID3v2Tag(), path, tags);
        // An APEv2 tag behind the frames (mp3gain writes one) says the rest.
        if (file.isValid() && file.hasAPETag()) {
            // Filled apart from tags, so that the APEv2 names don't overwrite those of the ID3v2
            // tag; just the loudness and the lyrics are taken over.
            FileTags ape;
            fromFields(apeFields(*file.APETag()), ape);
            tags.hasPicture =
                tags.hasPicture || file.APETag()->itemListMap().contains("COVER ART (FRONT)");
            // Replaced as a whole, so that a gain from one tag isn't paired with a peak from the
            // other.
            if (!statesGain(tags.loudness))
                tags.loudness = ape.loudness;
            // After the ID3v2 tag's: its timed lyrics go first.
            if (tags.syncedLyrics.empty())
                tags.lyricsTexts += ape.lyricsTexts;
        }
    } else {
        FileTags ape;
        // hasPicture is set directly in tags, the fields go through ape.
        fromFields(readOtherTags(path, &tags.hasPicture), ape);
        tags.loudness = ape.loudness;
        tags.lyricsTexts = ape.lyricsTexts;
    }
    if (statesGain(tags.loudness))
        return;
    // What LAME measured when it encoded the file.
    const LameReplayGain lame = lameReplayGain(path);
    // Neither gain was stated at this point, so nothing is lost by overwriting both, even with
    // empty values.
    tags.loudness.trackGain = lame.track;
    tags.loudness.albumGain = lame.album;
    // LAME states one peak for the file, which serves for track and album alike. When it is
    // missing or too large, peaks read from a tag stay.
    if (lame.peak && *lame.peak <= kLargestPeak) {
        tags.loudness.trackPeak = lame.peak;
        tags.loudness.albumPeak = lame.peak;
    }
}
} // namespace

FileTags readFileTags(const QString& path)
{
    FileTags tags;
    const AudioContainer container = audioContainerOf(path);
    switch (container) {
    case AudioContainer::Flac:
    case AudioContainer::OggVorbis:
    case AudioContainer::OggOpus:
        // The lambda runs with the comment found in the file and fills tags by reference; Opus
        // alone has the R128 gains looked up.
        readVorbisComments(
            path, container,
            [&](const TagLib::Ogg::XiphComment& comment) {
                fromComment(comment, container == AudioContainer::OggOpus, tags);
            },
            &tags.hasPicture);
        break;
    case AudioContainer::Wav:
    case AudioContainer::WavPack:
    case AudioContainer::Mp4:
    case AudioContainer::Ape:
        fromFields(readOtherTags(path, &tags.hasPicture), tags);
        break;
    case AudioContainer::Other:
        fromMp3(path, tags);
        break;
    // These two have no reader here, so their tags stay at the defaults.
    case AudioContainer::OggOther:
    case AudioContainer::Adts:
        break;
    }
    return tags;
}
