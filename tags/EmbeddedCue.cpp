// SPDX-License-Identifier: GPL-3.0-or-later
#include "EmbeddedCue.h"

#include "OtherTags.h"
#include "base/LocalPath.h"

#include <FLAC/metadata.h>

namespace
{
// Finds the cue sheet inside an album image, choosing the reader by the file name's ending. For
// FLAC, fromFlac walks the metadata blocks with libFLAC and gathers either the text of a CUESHEET
// comment or the track starts of a CUESHEET block; the text wins when both are there. For .wv and
// .ape the text comes from the tag fields of readOtherTags. A result therefore holds text or
// starts, not both.
bool named(const QString& path, const char* extension)
{
    return path.endsWith(QLatin1String(extension), Qt::CaseInsensitive);
}

QString sheetInComment(const FLAC__StreamMetadata_VorbisComment& comments)
{
    for (FLAC__uint32 i = 0; i < comments.num_comments; ++i) {
        const QByteArray entry(reinterpret_cast<const char*>(comments.comments[i].entry),
                               qsizetype(comments.comments[i].length));
        // "CUESHEET=" is 9 bytes long, so a longer entry has at least one byte of sheet; an empty
        // field is passed over and the search goes on.
        if (entry.size() > 9 && entry.left(9).compare("CUESHEET=", Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(entry.mid(9));
    }
    return {};
}

std::vector<qint64> startsInBlock(const FLAC__StreamMetadata_CueSheet& sheet)
{
    std::vector<qint64> starts;
    for (FLAC__uint32 t = 0; t < sheet.num_tracks; ++t) {
        const FLAC__StreamMetadata_CueSheet_Track& track = sheet.tracks[t];
        // The lead-out (170 on a CD, 255 otherwise) only marks the end.
        if (track.number == 170 || track.number == 255 || track.type != 0)
            continue;
        for (FLAC__byte i = 0; i < track.num_indices; ++i) {
            // Index 1 is where a track's sound begins; index 0 is the gap before it. Its offset
            // counts from the track's own, so the two are added, in samples. The cap keeps the sum
            // well within qint64.
            if (track.indices[i].number == 1)
                starts.push_back(qint64(qMin<FLAC__uint64>(track.offset + track.indices[i].offset,
                                                           FLAC__uint64(1) << 40)));
        }
    }
    return starts;
}

// One pass over the metadata blocks (every FLAC file of a folder is asked):
// the comment's sheet, else the CUESHEET block's places.
std::optional<EmbeddedCueSheet> fromFlac(const QString& path)
{
    FLAC__Metadata_SimpleIterator* blocks = FLAC__metadata_simple_iterator_new();
    if (!blocks)
        return std::nullopt;
    EmbeddedCueSheet cue;
    // Opened read-only. The iterator must be deleted even when this fails, so no branch below
    // returns before that.
    if (FLAC__metadata_simple_iterator_init(blocks, pathBytes(path).constData(), true, false)) {
        do {
            const FLAC__MetadataType type = FLAC__metadata_simple_iterator_get_block_type(blocks);
            // In a do-while, continue jumps to the condition, so the iterator still moves on to
            // the next block.
            if (type != FLAC__METADATA_TYPE_VORBIS_COMMENT && type != FLAC__METADATA_TYPE_CUESHEET)
                continue;
            // This is a copy owned by the caller; the texts and starts are taken out of it before
            // it is deleted.
            FLAC__StreamMetadata* block = FLAC__metadata_simple_iterator_get_block(blocks);
            if (!block)
                break;
            if (type == FLAC__METADATA_TYPE_VORBIS_COMMENT)
                cue.text = sheetInComment(block->data.vorbis_comment);
            else
                cue.trackStarts = startsInBlock(block->data.cue_sheet);
            FLAC__metadata_object_delete(block);
        } while (cue.text.isEmpty() && FLAC__metadata_simple_iterator_next(blocks));
    }
    FLAC__metadata_simple_iterator_delete(blocks);
    if (!cue.text.isEmpty()) {
        // A CUESHEET block may come before the comment, so its starts may already be filled in.
        cue.trackStarts.clear();
        return cue;
    }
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
        // No track starts are given here: these formats have just the text.
        const QString text = tagField(readOtherTags(path), "CUESHEET");
        if (!text.isEmpty())
            return EmbeddedCueSheet{text, {}};
    }
    return std::nullopt;
}
