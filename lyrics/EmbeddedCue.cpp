/*
 * Finds the cue sheet kept inside a sound file and hands it back either as text or as a list of
 * track starts, never both. readEmbeddedCue chooses the way by the file's extension: a FLAC file
 * goes to fromFlac, which looks for a text comment first and turns to the cue sheet block only
 * without one, while .wv and .ape files are asked for a tag field. Every path that finds nothing
 * ends in nullopt.
 */
#include "EmbeddedCue.h"

#include "OtherTags.h"
#include "base/LocalPath.h"

#include <FLAC/metadata.h>

namespace
{
bool named(const QString& path, const char* extension)
{
    return path.endsWith(QLatin1String(extension), Qt::CaseInsensitive);
}

std::optional<EmbeddedCueSheet> fromFlac(const QString& path)
{
    const QByteArray name = pathBytes(path);
    FLAC__StreamMetadata* tags = nullptr;
    if (FLAC__metadata_get_tags(name.constData(), &tags) && tags) {
        const FLAC__StreamMetadata_VorbisComment& comments = tags->data.vorbis_comment;
        for (FLAC__uint32 i = 0; i < comments.num_comments; ++i) {
            const QByteArray entry(reinterpret_cast<const char*>(comments.comments[i].entry),
                                   qsizetype(comments.comments[i].length));
            // The prefix is nine characters; asking for more than nine passes over an entry with
            // nothing after the equals sign, so the search goes on.
            if (entry.size() > 9 && entry.left(9).compare("CUESHEET=", Qt::CaseInsensitive) == 0) {
                EmbeddedCueSheet cue{QString::fromUtf8(entry.mid(9)), {}};
                // The text is already copied into cue, so the block that entry came from can go.
                FLAC__metadata_object_delete(tags);
                return cue;
            }
        }
        FLAC__metadata_object_delete(tags);
    }
    FLAC__StreamMetadata* block = nullptr;
    if (!FLAC__metadata_get_cuesheet(name.constData(), &block) || !block)
        return std::nullopt;
    EmbeddedCueSheet cue;
    const FLAC__StreamMetadata_CueSheet& sheet = block->data.cue_sheet;
    for (FLAC__uint32 t = 0; t < sheet.num_tracks; ++t) {
        const FLAC__StreamMetadata_CueSheet_Track& track = sheet.tracks[t];
        // The lead-out (170 on a CD, 255 otherwise) only marks the end.
        if (track.number == 170 || track.number == 255 || track.type != 0)
            continue;
        for (FLAC__byte i = 0; i < track.num_indices; ++i) {
            // Index 1 is where the track proper begins, index 0 being the gap before it. Its
            // offset counts from the track's own: a track at 441000 with index 1 at 88200 starts
            // at sample 529200.
            if (track.indices[i].number == 1)
                cue.trackStarts.push_back(qint64(qMin<FLAC__uint64>(
                    track.offset + track.indices[i].offset, FLAC__uint64(1) << 40)));
        }
    }
    FLAC__metadata_object_delete(block);
    if (cue.trackStarts.size() < 2)
        return std::nullopt; // one track is the file as it is
    return cue;
}
} // namespace

std::optional<EmbeddedCueSheet> readEmbeddedCue(const QString& path)
{
    if (!isRegularFile(path))
        return std::nullopt;
    if (named(path, ".flac"))
        return fromFlac(path);
    if (named(path, ".wv") || named(path, ".ape")) {
        const QString text = tagField(readOtherTags(path), "CUESHEET");
        if (!text.isEmpty())
            return EmbeddedCueSheet{text, {}};
    }
    return std::nullopt;
}
