// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AudioDecoder.h"
#include "base/AudioContainer.h"
#include "base/Track.h"

#include <memory>

// Opens path with the decoder its content calls for (FLAC, Ogg Vorbis, Ogg
// Opus, else MP3). Null with *error saying why when it cannot be played.
// previous: the track it is to follow without a gap, if any (an MP3 track
// cut from the same encoding starts where that one ends).
std::unique_ptr<AudioDecoder> openAudioFile(const QString& path, QString* error,
                                            const AudioDecoder* previous = nullptr);
// The same for a track that may be a stretch of its file (a cue sheet's):
// frame 0, the length and seeking count within the span.
std::unique_ptr<AudioDecoder> openAudioSpan(const FileSpan& span, QString* error,
                                            const AudioDecoder* previous = nullptr);

// The decoders' words for what is wrong with a file.
QString cannotOpenFile(const QString& path);
QString notAStreamOf(const QString& path, AudioContainer container);
QString notAnMp3Stream(const QString& path);
QString cannotDecodeWithoutModule(const QString& path, const QString& reason);
QString formatChangesMidway(const QString& path);
QString lengthNotStated(const QString& path);
// Empty when an output can play format; else why not.
QString unplayableFormat(const QString& path, const PcmFormat& format);
