// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Replaces the file at path with bytes, or leaves it exactly as it was: the
// bytes go to a new file beside it, which takes the old file's place only
// once every write, the flush to the disk and the close have succeeded (a
// full disk, a file-size limit or a quota fails a write, and then nothing is
// replaced). A new file gets the permissions the user's umask gives; a
// replaced one keeps its own. A file without a write bit for the user stays
// as it is, for root too: its owner made it read-only. On failure *reason
// holds the system's words.
//
// A symbolic link at path is followed (the file it names is replaced), as
// for the user's own files; in a folder of the program's own, Links::Replace
// puts a file of its own in the link's place and never writes through it.
enum class Links { Follow, Replace };
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* reason = nullptr,
                         Links links = Links::Follow);

// Which file a path names and how it was when looked at: another program's
// save (in place or by rename) changes it.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
// Followed through links; none when path names nothing.
std::optional<FileStamp> fileStamp(const QString& path);

// writeFileAtomically() for a file read before: replaced only when it is
// still as expected (and, given asRead, still holds those bytes, read again)
// right before it is replaced. Changed, and nothing written, when another
// program has changed it since.
enum class Replaced { Yes, Changed, Failed };
Replaced replaceFileIfUnchanged(const QString& path, const QByteArray& bytes,
                                const FileStamp& expected, QString* reason = nullptr,
                                const QByteArray* asRead = nullptr);
