// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Track.h"

#include <QString>

#include <optional>

// The cue sheet an album image carries inside: its CUESHEET tag (a FLAC's
// Vorbis comment, a WavPack or Monkey's Audio file's APEv2 tag), else a FLAC
// file's CUESHEET block. Only files named as FLAC, WavPack or Monkey's Audio
// files are read, and only their tags: none for anything else, or a file
// with no sheet or a sheet of one track.
std::optional<EmbeddedCueSheet> readEmbeddedCue(const QString& path);
