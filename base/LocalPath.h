// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <QStringList>

class QFile;

// Paths as the system gives them: bytes, UTF-8 as a rule but not always (a
// name copied from an old disc or archive may be Latin-1 or Big5). Such a
// name still names a file, so its stray bytes travel inside the path text as
// U+DC80..U+DCFF, lone surrogates that no valid name holds, and the path
// turns back into the very same bytes. Every file the player opens by a name
// it listed goes through these.

QString pathFromBytes(const QByteArray& bytes);
QByteArray pathBytes(const QString& path);
bool hasStrayBytes(const QString& path);

// The path for showing: each name that holds stray bytes read in the legacy
// encoding it was most likely written in; other text unchanged.
QString readablePath(const QString& path);

// "file://" and the path's bytes, percent-encoded; and back (empty when the
// text is no file URL, or one that names another machine).
QString fileUrlFor(const QString& path);
QString pathFromFileUrl(const QString& url);

// The names in folder, "." and ".." left out, in the order the system lists
// them; empty when it cannot be read.
QStringList namesIn(const QString& folder);

// What path names, every link on the way followed, as the system's bytes;
// empty when it names nothing.
QByteArray realPathBytes(const QString& path);
// The folder of a path in bytes: "." for a bare name, "/" at the root.
QByteArray folderOfBytes(const QByteArray& path);
// Whether path, every link on the way followed, lies in folder (itself
// resolved the same way) or a folder below it.
bool liesWithin(const QString& path, const QString& folder);

// What path names, followed through links.
bool isRegularFile(const QString& path);
bool isFolder(const QString& path);
qint64 fileSize(const QString& path);
// What a folder is on its disk, followed through links (device and inode),
// so that a walk over folders knows one it has been in; false when path
// names no folder.
struct FolderIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FolderIdentity&) const = default;
};
inline size_t qHash(const FolderIdentity& identity, size_t seed = 0)
{
    return qHashMulti(seed, identity.device, identity.inode);
}
bool folderIdentity(const QString& path, FolderIdentity* identity);

// Opens a regular file for reading into file, which closes it. Never waits
// on a pipe. On failure *reason holds the system's words for it.
bool openForReading(QFile& file, const QString& path, QString* reason = nullptr);
