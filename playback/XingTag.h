#pragma once

#include <QString>

// True when the file's first MPEG frame carries an encoder tag ("Xing" or
// "Info") that states the stream's size in bytes, the file really holds that
// many bytes, and the frame count it states (when it states one) is borne out
// by the sizes of the stream's own frames: then the tag's length can be
// trusted without a scan. A file cut short, a count too small or too large,
// or a file without such a tag gives false.
bool encoderTagMatchesFile(const QString& path);
