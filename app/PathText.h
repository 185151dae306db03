#pragma once

#include <QString>

// Text after the last path separator ("/" here; the whole text when there is none).
QString FileNamePart(const QString& path);

// The text from the last "." of the file name part, or empty when it has none.
QString FileExtension(const QString& path);

// The path without its extension; a path without one comes back whole.
QString StripExtension(const QString& path);

// True when path names a regular file, or, for a wildcard path such as
// "/music/*.mp3", when any entry it matches (extension letter case ignored)
// is a regular file.
bool PathExists(const QString& path);
