// SPDX-License-Identifier: GPL-3.0-or-later
#include "TagPicture.h"

#include "base/AudioContainer.h"
#include "base/LocalPath.h"

#include <QFile>

#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>
#include <taglib/xiphcomment.h>

namespace
{
// Finds one cover picture in a sound file's tag and returns a copy of its bytes. readTagPicture
// opens the file with the TagLib class for its container, and a function for that kind of tag
// looks for candidates; ID3v2 and FLAC pictures go through chosen, which prefers a front cover.
// The pick leaves through bytesOf, which copies it out of TagLib's memory, so the result outlives
// the file object. A picture of exactly the size limit passes and one byte more gives an empty
// result, the same answer as for no picture at all.
QByteArray bytesOf(const TagLib::ByteVector& data)
{
    if (data.isEmpty() || qsizetype(data.size()) > kLargestTagPictureBytes)
        return {};
    return QByteArray(data.data(), qsizetype(data.size()));
}

// The front cover, else the first picture that has bytes.
template <typename List, typename IsFront, typename Data>
QByteArray chosen(const List& pictures, IsFront isFront, Data data)
{
    // A front cover without bytes is passed over, so the second pass can still find another
    // picture. One above the size limit ends the search with an empty result, even if a smaller
    // picture follows. Asking data twice is cheap, as a ByteVector shares its bytes when copied.
    for (const auto* picture : pictures) {
        if (isFront(picture) && !data(picture).isEmpty())
            return bytesOf(data(picture));
    }
    // Reached when no front cover has bytes. The order in the tag decides: of a back cover
    // followed by an artist's photo, the back cover is returned.
    for (const auto* picture : pictures) {
        if (!data(picture).isEmpty())
            return bytesOf(data(picture));
    }
    return {};
}

QByteArray fromId3v2(TagLib::ID3v2::Tag* tag)
{
    if (!tag)
        return {};
    using Frame = TagLib::ID3v2::AttachedPictureFrame;
    std::vector<const Frame*> pictures;
    for (const TagLib::ID3v2::Frame* frame : tag->frameList("APIC")) {
        // The list holds base class pointers, and a frame that TagLib kept as another class casts
        // to null. The pointers gathered here stay the tag's own and are not to be deleted.
        if (const auto* picture = dynamic_cast<const Frame*>(frame))
            pictures.push_back(picture);
    }
    return chosen(
        pictures, [](const Frame* picture) { return picture->type() == Frame::FrontCover; },
        [](const Frame* picture) { return picture->picture(); });
}

QByteArray fromFlacPictures(const TagLib::List<TagLib::FLAC::Picture*>& pictures)
{
    using Picture = TagLib::FLAC::Picture;
    return chosen(
        pictures, [](const Picture* picture) { return picture->type() == Picture::FrontCover; },
        [](const Picture* picture) { return picture->data(); });
}

QByteArray fromComment(TagLib::Ogg::XiphComment* comment)
{
    // TagLib has already decoded the comment's pictures into the FLAC picture type, so the same
    // choice serves both.
    return comment ? fromFlacPictures(comment->pictureList()) : QByteArray();
}

QByteArray fromApe(const TagLib::APE::Tag* tag)
{
    if (!tag)
        return {};
    // The item's value is a file name, a NUL, then the picture.
    const TagLib::APE::ItemListMap& items = tag->itemListMap();
    const auto found = items.find("COVER ART (FRONT)");
    // The key is upper case because TagLib stores APE keys that way. A text item under this name
    // has no picture bytes to give.
    if (found == items.end() || found->second.type() != TagLib::APE::Item::Binary)
        return {};
    const TagLib::ByteVector value = found->second.binaryData();
    const int nul = value.find('\0');
    // For "a.jpg", a NUL and the picture, nul is 5 and the picture starts at 6. Without this test
    // a missing NUL, -1, would wrap to 0 in the sum below and return the whole value as a picture.
    if (nul < 0)
        return {};
    return bytesOf(value.mid(uint(nul) + 1));
}

QByteArray fromMp4(TagLib::MP4::Tag* tag)
{
    if (!tag || !tag->contains("covr"))
        return {};
    const TagLib::MP4::CoverArtList covers = tag->item("covr").toCoverArtList();
    // An M4A's covers carry an image format but no front or back type, so the first one with bytes
    // is taken.
    for (const TagLib::MP4::CoverArt& cover : covers) {
        if (!cover.data().isEmpty())
            return bytesOf(cover.data());
    }
    return {};
}

QByteArray fromMp3(const QByteArray& name, const QString& path)
{
    // Only a file that starts with a tag or a frame: for anything else
    // TagLib would search the whole file for its start.
    QFile probe;
    if (!openForReading(probe, path))
        return {};
    const QByteArray head = probe.read(4);
    probe.close();
    // Eleven set bits mark a frame. 0xff 0xd8, the start of a JPEG, fails: 0xd8 & 0xe0 is 0xc0.
    const bool frameFirst =
        head.size() == 4 && quint8(head[0]) == 0xff && (quint8(head[1]) & 0xe0) == 0xe0;
    if (!head.startsWith("ID3") && !frameFirst)
        return {};
    TagLib::MPEG::File file(name.constData(), false);
    if (!file.isValid())
        return {};
    QByteArray picture = file.hasID3v2Tag() ? fromId3v2(file.ID3v2Tag()) : QByteArray();
    // The APEv2 tag is tried whenever ID3v2 gave nothing, which includes an ID3v2 picture above
    // the size limit.
    if (picture.isEmpty() && file.hasAPETag())
        picture = fromApe(file.APETag());
    return picture;
}
} // namespace

QByteArray readTagPicture(const QString& path)
{
    // A pipe or a device in a track's place would block the open.
    if (!isRegularFile(path))
        return {};
    const QByteArray name = pathBytes(path);
    switch (audioContainerOf(path)) {
    case AudioContainer::Flac: {
        TagLib::FLAC::File file(name.constData(), false);
        if (!file.isValid())
            return {};
        const QByteArray picture = fromFlacPictures(file.pictureList());
        // PICTURE blocks come first; the comment is searched only when they give nothing.
        return picture.isEmpty() && file.hasXiphComment() ? fromComment(file.xiphComment())
                                                          : picture;
    }
    case AudioContainer::OggVorbis: {
        TagLib::Ogg::Vorbis::File file(name.constData(), false);
        return file.isValid() ? fromComment(file.tag()) : QByteArray();
    }
    case AudioContainer::OggOpus: {
        TagLib::Ogg::Opus::File file(name.constData(), false);
        return file.isValid() ? fromComment(file.tag()) : QByteArray();
    }
    case AudioContainer::Mp4: {
        TagLib::MP4::File file(name.constData(), false);
        return file.isValid() ? fromMp4(file.tag()) : QByteArray();
    }
    case AudioContainer::WavPack: {
        TagLib::WavPack::File file(name.constData(), false);
        return file.isValid() ? fromApe(file.APETag()) : QByteArray();
    }
    case AudioContainer::Ape: {
        TagLib::APE::File file(name.constData(), false);
        return file.isValid() ? fromApe(file.APETag()) : QByteArray();
    }
    case AudioContainer::Wav: {
        TagLib::RIFF::WAV::File file(name.constData(), false);
        // Of a WAV's tags only ID3v2 is asked, since RIFF INFO holds text alone.
        return file.isValid() && file.hasID3v2Tag() ? fromId3v2(file.ID3v2Tag()) : QByteArray();
    }
    case AudioContainer::Other:
        return fromMp3(name, path);
    case AudioContainer::OggOther:
    case AudioContainer::Adts:
        return {};
    }
    // Each case above returns, so only a value that none of them names gets here. With no default,
    // a compiler that checks switches can point out a container added later.
    return {};
}
