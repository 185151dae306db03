#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file at path with bytes, or leaves it exactly as it was: the
// bytes go to a new file beside it, which takes the old file's place only
// once every write, the flush to the disk and the close have succeeded (a
// full disk, a file-size limit or a quota fails a write, and then nothing is
// replaced). A new file gets the permissions the user's umask gives; a
// replaced one keeps its own, and one the user may not write is left alone. On
// failure *reason holds the system's words.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* reason = nullptr);
