#include "TagLyrics.h"

#include "OtherTags.h"
#include "VorbisComments.h"

#include "base/AudioContainer.h"
#include "base/LocalPath.h"

#include <QFile>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/xiphcomment.h>

namespace
{
QString fromTagLib(const TagLib::String& text)
{
    return QString::fromStdWString(text.toWString());
}

// The stream's sample rate, from its first frame.
int streamSampleRate(const QString& mp3Path)
{
    const QByteArray name = pathBytes(mp3Path);
    TagLib::MPEG::File file(name.constData(), true, TagLib::AudioProperties::Fast);
    return file.audioProperties() ? file.audioProperties()->sampleRate() : 0;
}

// SYLT times in MPEG frames become milliseconds at the stream's rate.
std::vector<LyricRow> synchronizedRows(const TagLib::ID3v2::SynchronizedLyricsFrame& frame,
                                       const QString& mp3Path)
{
    using Frame = TagLib::ID3v2::SynchronizedLyricsFrame;
    const bool inFrames = frame.timestampFormat() == Frame::AbsoluteMpegFrames;
    const int sampleRate = inFrames ? streamSampleRate(mp3Path) : 0;
    if (inFrames && sampleRate <= 0)
        return {};
    std::vector<LyricRow> rows;
    for (const Frame::SynchedText& synched : frame.synchedText()) {
        auto line = std::make_shared<LyricLine>();
        line->words = fromTagLib(synched.text).trimmed();
        const qint64 time =
            inFrames ? qint64(synched.time) * 1152 * 1000 / sampleRate : qint64(synched.time);
        rows.push_back({time, std::move(line)});
    }
    return rows;
}

// Vorbis comments: LYRICS, else UNSYNCEDLYRICS; read as a lyrics file, so
// that lines with time tags are timed.
std::vector<LyricRow> commentRows(const TagLib::Ogg::XiphComment& comment)
{
    const TagLib::Ogg::FieldListMap& fields = comment.fieldListMap();
    for (const char* key : {"LYRICS", "UNSYNCEDLYRICS"}) {
        if (!fields.contains(key))
            continue;
        for (const TagLib::String& text : fields[key]) {
            std::vector<LyricRow> rows = parseLyrics(fromTagLib(text));
            if (!rows.empty())
                return rows;
        }
    }
    return {};
}

// LYRICS, else UNSYNCEDLYRICS, of the other formats' tags, read as a lyrics file.
std::vector<LyricRow> otherTagRows(const QString& path)
{
    const TagFields fields = readOtherTags(path);
    for (const char* key : {"LYRICS", "UNSYNCEDLYRICS"}) {
        for (const QString& text : fields.value(QString::fromLatin1(key))) {
            std::vector<LyricRow> rows = parseLyrics(text);
            if (!rows.empty())
                return rows;
        }
    }
    return {};
}
} // namespace

std::vector<LyricRow> readTagLyrics(const QString& path)
{
    const AudioContainer container = audioContainerOf(path);
    if (container == AudioContainer::Wav || container == AudioContainer::WavPack ||
        container == AudioContainer::Mp4 || container == AudioContainer::Ape)
        return otherTagRows(path);
    if (container != AudioContainer::Other) {
        std::vector<LyricRow> rows;
        readVorbisComments(path, container, [&](const TagLib::Ogg::XiphComment& comment) {
            rows = commentRows(comment);
        });
        return rows;
    }
    // Lyrics live in a tag at the start of the file. Without one, TagLib
    // would search the whole file for a tag further on: seconds for a large
    // file of something else.
    // (A pipe put in its place would block the open: regular files only.)
    QFile probe;
    if (!openForReading(probe, path) || probe.read(3) != "ID3")
        return otherTagRows(path); // an APEv2 tag behind the frames
    probe.close();
    const QByteArray name = pathBytes(path);
    // No audio properties: finding the first frame can mean reading the
    // whole of a large file that holds none.
    TagLib::MPEG::File file(name.constData(), false);
    if (!file.isValid() || !file.hasID3v2Tag())
        return {};
    const TagLib::ID3v2::FrameListMap& frames = file.ID3v2Tag()->frameListMap();
    if (frames.contains("SYLT")) {
        for (TagLib::ID3v2::Frame* frame : frames["SYLT"]) {
            if (auto* synced = dynamic_cast<TagLib::ID3v2::SynchronizedLyricsFrame*>(frame)) {
                std::vector<LyricRow> rows = synchronizedRows(*synced, path);
                if (!rows.empty())
                    return rows;
            }
        }
    }
    if (frames.contains("USLT")) {
        for (TagLib::ID3v2::Frame* frame : frames["USLT"]) {
            if (auto* text = dynamic_cast<TagLib::ID3v2::UnsynchronizedLyricsFrame*>(frame)) {
                std::vector<LyricRow> rows = parseLyrics(fromTagLib(text->text()));
                if (!rows.empty())
                    return rows;
            }
        }
    }
    return otherTagRows(path);
}
