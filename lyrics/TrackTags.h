// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OnlineLyrics.h"
#include "base/Track.h"
#include "tags/FileTags.h"

#include <QString>

// What the lyrics server is asked about a track: artist, title and album
// from its tag (ID3v2, or the Vorbis comments of FLAC, Ogg and Opus); where
// the tag has no artist or title, "Artist - Title" from the file name (a
// hyphen, en dash or em dash, with blanks around it or the name's only
// one), less a track number before the artist (the title alone when the
// name names no artist). The duration is the caller's, from the decoder.
LyricsQuery lyricsQueryFor(const QString& trackPath, int durationSeconds);
// The same from the tag read already.
LyricsQuery lyricsQueryFor(const QString& trackPath, const FileTags& tags, int durationSeconds);

// The same for a track of the playlist: a cue sheet's track is asked by the
// names the sheet gives it, a whole file by its tag's.
LyricsQuery lyricsQueryFor(const Track& track, const FileTags& tags, int durationSeconds);
