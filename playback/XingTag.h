#pragma once

#include <QString>

// True when the file's first MPEG frame carries an encoder tag ("Xing" or
// "Info") that states the stream's size in bytes, and the file really holds
// that many bytes: then the tag's length can be trusted without a scan. A
// file cut short, or one without such a tag, gives false.
bool encoderTagMatchesFile(const QString& path);
