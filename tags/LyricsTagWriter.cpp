// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricsTagWriter.h"

#include "base/LocalPath.h"
#include "base/PathText.h"

#include <QCoreApplication>

#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/synchronizedlyricsframe.h>
#include <taglib/unsynchronizedlyricsframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

namespace
{
// Writes lyrics into a sound file's tag with TagLib. The ending of a file name picks a Kind, and
// the Kind picks the TagLib class and the field that holds lyrics in that format. MP3 has its own
// branch, as it alone gets timed lines and needs its ID3v2 version kept; the others go through
// withFile, which opens, changes and saves. Two flags, opened and saved, carry the outcome to the
// end of writeLyricsTag, where they choose the error text.
enum class Kind { None, Mp3, Flac, Vorbis, Opus, Mp4, WavPack, MonkeysAudio };

// Goes by the name alone, without opening the file; letter case doesn't matter. An ending not
// listed gives None, which both public functions treat as not writable.
Kind kindOf(const QString& path)
{
    QString extension = fileExtension(path).toLower();
    if (extension.startsWith(u'.'))
        extension.remove(0, 1);
    if (extension == u"mp3")
        return Kind::Mp3;
    if (extension == u"flac")
        return Kind::Flac;
    if (extension == u"ogg" || extension == u"oga")
        return Kind::Vorbis;
    if (extension == u"opus")
        return Kind::Opus;
    if (extension == u"m4a" || extension == u"mp4" || extension == u"m4b")
        return Kind::Mp4;
    if (extension == u"wv")
        return Kind::WavPack;
    if (extension == u"ape")
        return Kind::MonkeysAudio;
    return Kind::None;
}

TagLib::String toTagLib(const QString& text)
{
    // Passed on as UTF-8 with the encoding named, since TagLib would otherwise take the bytes as
    // Latin-1.
    return TagLib::String(text.toUtf8().constData(), TagLib::String::UTF8);
}

// An ID3v2 tag's lyrics frames replaced by the text and the timed lines.
void replaceId3Lyrics(TagLib::ID3v2::Tag& tag, const QString& text,
                      const std::vector<TagLyricLine>& lines)
{
    // All old frames go, in whatever language, before the new ones are added. The timed ones go
    // even when no new lines are given, so that old timings don't stay beside a changed text.
    tag.removeFrames("USLT");
    tag.removeFrames("SYLT");
    auto* unsynced = new TagLib::ID3v2::UnsynchronizedLyricsFrame(TagLib::String::UTF8);
    unsynced->setLanguage("XXX"); // the language unknown, as ID3v2 writes it
    unsynced->setText(toTagLib(text));
    // The tag takes ownership of the frame, so it is not deleted here.
    tag.addFrame(unsynced);
    if (lines.empty())
        return;
    auto* synced = new TagLib::ID3v2::SynchronizedLyricsFrame(TagLib::String::UTF8);
    synced->setLanguage("XXX");
    synced->setTimestampFormat(TagLib::ID3v2::SynchronizedLyricsFrame::AbsoluteMilliseconds);
    synced->setType(TagLib::ID3v2::SynchronizedLyricsFrame::Lyrics);
    TagLib::ID3v2::SynchronizedLyricsFrame::SynchedTextList timed;
    // ID3v2 keeps a time in 32 bits without a sign: -5 ms becomes 0, and a time too large becomes
    // the largest that fits.
    for (const TagLyricLine& line : lines)
        timed.append({uint(qBound<qint64>(0, line.ms, 0xFFFFFFFF)), toTagLib(line.text)});
    synced->setSynchedText(timed);
    tag.addFrame(synced);
}

// Opens the file (its audio properties unread), changes its tag and saves
// it; false when TagLib cannot read it, *saved whether it was saved.
template <typename File, typename Change>
bool withFile(const QByteArray& name, bool* saved, Change change)
{
    File file(name.constData(), false);
    // On this return *saved is left untouched, so the caller must have set it to false.
    if (!file.isValid() || !file.tag())
        return false;
    change(file);
    *saved = file.save();
    return true;
}

QString cannotWrite(const QString& path)
{
    return QCoreApplication::translate("LyricsTagWriter",
                                       "TagLib could not write the tag of \"%1\"")
        .arg(readablePath(path));
}
} // namespace

bool canWriteLyricsTag(const QString& path)
{
    // The same test by which writeLyricsTag refuses a file, so a true here means the format is
    // known, not that saving will succeed.
    return kindOf(path) != Kind::None;
}

bool writeLyricsTag(const QString& path, const QString& named, const QString& text,
                    const std::vector<TagLyricLine>& lines, QString* error)
{
    const QByteArray name = pathBytes(path);
    const TagLib::String lyrics = toTagLib(text);
    bool saved = false;
    bool opened = false;
    // The kind comes from named while the file opened is path, so path itself may have another
    // ending.
    switch (kindOf(named)) {
    case Kind::Mp3: {
        TagLib::MPEG::File file(name.constData(), false);
        opened = file.isValid();
        if (!opened)
            break;
        // The version the file has: a reader of ID3v2.3 may not read 2.4.
        const bool had = file.hasID3v2Tag();
        // Read before ID3v2Tag(true) below, which creates a tag where there is none. A file
        // without one gets version 4.
        const int major = had ? int(file.ID3v2Tag()->header()->majorVersion()) : 4;
        replaceId3Lyrics(*file.ID3v2Tag(true), text, lines);
        // Only the kinds of tag the file already has are saved beside ID3v2. StripNone leaves the
        // rest in place, and DoNotDuplicate keeps TagLib from copying values between the ID3v1 and
        // ID3v2 tags.
        int tags = TagLib::MPEG::File::ID3v2;
        if (file.hasID3v1Tag())
            tags |= TagLib::MPEG::File::ID3v1;
        if (file.hasAPETag())
            tags |= TagLib::MPEG::File::APE;
        saved = file.save(tags, TagLib::File::StripNone,
                          major == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4,
                          TagLib::File::DoNotDuplicate);
        break;
    }
    case Kind::Flac:
        opened = withFile<TagLib::FLAC::File>(name, &saved, [&](TagLib::FLAC::File& file) {
            // The last argument replaces what LYRICS held; a field of another name, such as
            // UNSYNCEDLYRICS, is left alone. The argument true to xiphComment creates the comment
            // when the file has none.
            file.xiphComment(true)->addField("LYRICS", lyrics, true);
        });
        break;
    case Kind::Vorbis:
        opened = withFile<TagLib::Ogg::Vorbis::File>(
            name, &saved, [&](auto& file) { file.tag()->addField("LYRICS", lyrics, true); });
        break;
    case Kind::Opus:
        opened = withFile<TagLib::Ogg::Opus::File>(
            name, &saved, [&](auto& file) { file.tag()->addField("LYRICS", lyrics, true); });
        break;
    case Kind::Mp4:
        opened = withFile<TagLib::MP4::File>(name, &saved, [&](auto& file) {
            file.tag()->setItem("\251lyr", TagLib::MP4::Item(TagLib::StringList(lyrics)));
        });
        break;
    case Kind::WavPack:
        // An APEv2 tag is created if need be, and the old Lyrics value is replaced.
        opened = withFile<TagLib::WavPack::File>(
            name, &saved, [&](auto& file) { file.APETag(true)->addValue("Lyrics", lyrics, true); });
        break;
    case Kind::MonkeysAudio:
        opened = withFile<TagLib::APE::File>(
            name, &saved, [&](auto& file) { file.APETag(true)->addValue("Lyrics", lyrics, true); });
        break;
    case Kind::None:
        // The message uses named, the name the decision was based on; no file has been opened yet.
        if (error) {
            *error = QCoreApplication::translate(
                         "LyricsTagWriter",
                         "Orvel writes lyrics into MP3, FLAC, Ogg Vorbis, Opus, M4A, WavPack and "
                         "Monkey's Audio files, not into \"%1\"")
                         .arg(fileNamePart(named));
        }
        return false;
    }
    // A file that couldn't be opened is not saved either, so this case is tested first to give the
    // more exact message. A null error just drops the text; the result is the same.
    if (!opened && error) {
        *error = QCoreApplication::translate("LyricsTagWriter", "TagLib cannot read \"%1\"")
                     .arg(readablePath(path));
    } else if (!saved && error) {
        *error = cannotWrite(path);
    }
    return opened && saved;
}
