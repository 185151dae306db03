// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Text after the last path separator ("/" here; the whole text when there is none).
QString fileNamePart(const QString& path);
// The folder part: path less its file name part (ending in its separator).
QString folderPart(const QString& path);

// The text from the last "." of the file name part, or empty when it has none.
QString fileExtension(const QString& path);

// The path without its extension; a path without one comes back whole.
QString stripExtension(const QString& path);

// What a track is called on screen: its file name without the extension,
// readable even when the name is not UTF-8.
QString trackTitle(const QString& path);

// True when path names a regular file. A path is never a pattern: "?", "*",
// "[" and "]" are ordinary characters of names ("Why? [Live].mp3").
bool pathExists(const QString& path);
// A message as the lyric line shows it: each quoted path ("…" or 「…」)
// cut to its last name, which is what fits there; the whole message stays
// for the tooltip and standard error.
QString withFileNamesOnly(const QString& message);

// True when any regular file in folder matches one of the wildcard patterns,
// separated by spaces (such as "*.mp3 *.flac"; letter case ignored), hidden
// files included.
bool folderHasFileMatching(const QString& folder, const QString& patterns);
