// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AudioDecoder.h"
#include "Mp4Trim.h"
#include "base/AudioContainer.h"

#include <QStringList>

#include <memory>

// FFmpeg's libraries decode AAC and ALAC (M4A, ADTS) and Monkey's Audio.
// With what they bring they are many megabytes, mostly of video: they live
// in a module of their own, loaded at the first file that needs them, so
// that playing MP3, FLAC, Vorbis, Opus, WAV and WavPack costs what it did.
// The module is looked for beside the program, then where the package
// installs it. Null, with the reason, when it cannot be loaded.
// trim: what an MP4 file says of its encoder's delay and padding.
std::unique_ptr<AudioDecoder> loadFfmpegDecoder(AudioContainer container, const Mp4Trim& trim,
                                                QString* error);
// Where to look instead (a build folder, for the tests).
void setDecoderModuleFolders(const QStringList& folders);

// What the module exports: a decoder for a file of the container given
// (AudioContainer's value), trimmed as trim says, that opens a path by the
// bytes pathBytes gives for it (a name that is not UTF-8 is a song too).
extern "C" {
using PathBytes = QByteArray (*)(const QString& path);
using OrvelNewDecoder = AudioDecoder* (*)(int container, const Mp4Trim* trim, PathBytes pathBytes);
}
