// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/GainText.h"
#include "base/Track.h"

#include <QString>

#include <optional>

// How loud tracks play: as they are, each at the level its track gain
// sets, or each at its album's level (so that an album's quiet song stays
// quieter than its loud one).
enum class ReplayGainMode { Off, Track, Album };

// "off", "track", "album", as the settings file keeps them; nullopt for any
// other text.
QString replayGainModeName(ReplayGainMode mode);
std::optional<ReplayGainMode> replayGainModeNamed(const QString& name);

// From the tag (see FileTags): ID3v2 TXXX frames REPLAYGAIN_TRACK_GAIN and
// the rest, else an APEv2 tag's, else the LAME frame's values (MP3); the
// Vorbis comments REPLAYGAIN_* (FLAC, Ogg Vorbis, Opus), for Opus first
// R128_TRACK_GAIN and R128_ALBUM_GAIN, moved to the ReplayGain level (5 dB
// louder than theirs); the same names in the other formats' tags. Values
// that do not read, or lie outside what any track needs, are left out.
LoudnessTags readLoudnessTags(const QString& path);

// The factor the samples are multiplied by: 1 when off or when the tags
// state no gain; in album mode the album gain, else the track gain (and the
// other way round in track mode); never so much that the stated peak would
// pass full scale.
double replayGainFactor(const LoudnessTags& tags, ReplayGainMode mode);
