// SPDX-License-Identifier: GPL-3.0-or-later
#include "VorbisComments.h"

#include "base/LocalPath.h"

#include <taglib/flacfile.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

// Opens the file with the TagLib class for the container the caller names and calls read at most
// once, before returning. The comment belongs to a file object that is destroyed on return, so
// read must copy what it wants to keep. *hasPicture is set to true but never to false: the caller
// sets it to false first.
void readVorbisComments(const QString& path, AudioContainer container,
                        const std::function<void(const TagLib::Ogg::XiphComment&)>& read,
                        bool* hasPicture)
{
    const QByteArray name = pathBytes(path);
    const auto hand = [&](TagLib::Ogg::XiphComment* comment) {
        if (!comment)
            return;
        // TagLib takes METADATA_BLOCK_PICTURE out of the fields into its pictures.
        if (hasPicture && !comment->pictureList().isEmpty())
            *hasPicture = true;
        read(*comment);
    };
    switch (container) {
    case AudioContainer::Flac: {
        TagLib::FLAC::File file(name.constData(), false);
        // PICTURE blocks lie outside the comment, so they count even when the file has none.
        if (hasPicture && file.isValid() && !file.pictureList().isEmpty())
            *hasPicture = true;
        if (file.isValid() && file.hasXiphComment())
            hand(file.xiphComment());
        return;
    }
    case AudioContainer::OggVorbis: {
        TagLib::Ogg::Vorbis::File file(name.constData(), false);
        if (file.isValid())
            hand(file.tag());
        return;
    }
    case AudioContainer::OggOpus: {
        TagLib::Ogg::Opus::File file(name.constData(), false);
        if (file.isValid())
            hand(file.tag());
        return;
    }
    case AudioContainer::OggOther:
    case AudioContainer::Wav:
    case AudioContainer::WavPack:
    case AudioContainer::Mp4:
    case AudioContainer::Ape:
    case AudioContainer::Adts:
    case AudioContainer::Other:
        return;
    }
}

QString vorbisCommentField(const TagLib::Ogg::XiphComment& comment, const char* name)
{
    const TagLib::Ogg::FieldListMap& fields = comment.fieldListMap();
    // TagLib's const lookup needs a key that exists, hence the test first. Its keys are upper
    // case, so name must be too.
    if (!fields.contains(name) || fields[name].isEmpty())
        return {};
    // Only the first value is looked at: if it is blank the result is empty, even when a second
    // has text.
    return QString::fromStdWString(fields[name].front().toWString()).trimmed();
}
