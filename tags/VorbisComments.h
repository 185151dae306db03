// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/AudioContainer.h"

#include <QString>

#include <functional>

namespace TagLib::Ogg
{
class XiphComment;
}

// Hands the Vorbis comments of a FLAC, Ogg Vorbis or Opus file to read. Only
// the metadata at the start is read, no audio properties. Nothing is
// handed when the container is none of these or the file has no comments.
// hasPicture, when given, tells whether a FLAC PICTURE block or a
// comment's METADATA_BLOCK_PICTURE is there.
void readVorbisComments(const QString& path, AudioContainer container,
                        const std::function<void(const TagLib::Ogg::XiphComment&)>& read,
                        bool* hasPicture = nullptr);

// The text of a comment's first field of that name; empty when none.
QString vorbisCommentField(const TagLib::Ogg::XiphComment& comment, const char* name);
