#pragma once

#include <QStringList>

// The paths of the sound files in folder (regular files named as MP3, FLAC,
// Ogg or Opus files, hidden ones included; no folders, pipes or devices), in
// the order the system lists them. A folder text that ends in
// "/" gives no doubled separator.
QStringList audioFilesIn(const QString& folder);
