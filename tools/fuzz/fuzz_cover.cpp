// SPDX-License-Identifier: GPL-3.0-or-later
// Covers from arbitrary bytes: as a picture (its header, then a decode at
// the sizes the views ask for), and as a sound file whose tag TagLib reads
// for its picture. The first byte says which.
#include "InputFile.h"
#include "covers/CoverImage.h"
#include "tags/TagPicture.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char* const kNames[] = {"track.mp3",  "track.flac", "track.ogg",
                                         "track.opus", "track.m4a",  "track.wv"};
    const size_t kind = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (kind < std::size(kNames)) {
        const QString path = writeInputFile(data + 1, size - 1, QString::fromLatin1(kNames[kind]));
        if (path.isEmpty())
            return 0;
        const QByteArray picture = readTagPicture(path);
        if (picture.size() > kLargestTagPictureBytes)
            std::abort();
        decodeCover(picture, 64);
        return 0;
    }
    for (const int side : {64, 300}) {
        const QImage image = decodeCover(bytes, side);
        if (!image.isNull() && (image.width() > side || image.height() > side))
            std::abort();
        if (side == 64 && !image.isNull() && blurredCover(image).isNull())
            std::abort();
    }
    return 0;
}
