// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// Larger pictures in a tag are passed over: no album's cover needs them, and
// they would be held whole while they decode.
constexpr qsizetype kLargestTagPictureBytes = 16 * 1024 * 1024;

// The album picture a sound file's tag carries, as its bytes (JPEG, PNG,
// ...): the front cover, else the first picture. ID3v2 APIC (also a WAV's
// ID3v2 tag), FLAC PICTURE blocks, METADATA_BLOCK_PICTURE in Vorbis and
// Opus comments, an M4A's covr, APEv2 "Cover Art (Front)" (WavPack,
// Monkey's Audio, an MP3's APEv2 tag). Empty when there is none, when it is
// larger than kLargestTagPictureBytes, or the file cannot be read.
QByteArray readTagPicture(const QString& path);
