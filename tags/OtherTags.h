// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The tag fields of the formats whose tags are not Vorbis comments: an M4A's
// item list, the APEv2 tag of a WavPack or Monkey's Audio file (and of an
// MP3 that carries one behind its frames), a WAV file's ID3v2 tag (else its
// RIFF INFO names). Keyed as Vorbis comments are, in upper case: TITLE,
// ARTIST, ALBUM, TRACKNUMBER, LYRICS, REPLAYGAIN_TRACK_GAIN and the rest,
// CUESHEET; an M4A's ©lyr is LYRICS and its iTunes items
// ("----:com.apple.iTunes:replaygain_track_gain") go by their own names.
// Empty for a file of another format, or one that cannot be read.
// hasPicture, when given, tells whether the tag carries a picture (an
// M4A's covr, APEv2 "Cover Art (Front)", a WAV's ID3v2 APIC).
using TagFields = QHash<QString, QStringList>;
TagFields readOtherTags(const QString& path, bool* hasPicture = nullptr);

namespace TagLib::APE
{
class Tag;
}
// An APEv2 tag's text items, keyed as above.
TagFields apeFields(const TagLib::APE::Tag& tag);

// The first non-empty value of key, trimmed; empty when there is none.
QString tagField(const TagFields& fields, const char* key);
