// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricsCache.h"

#include "base/AtomicFile.h"
#include "base/LocalPath.h"
#include "base/TextFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace
{
// The age at which a .miss or .plain mark stops counting in mark(), unless the caller passes
// chosen.
constexpr qint64 kMarkKeptSeconds = 7 * 24 * 3600;
// Two parts and the rest stay within the 255 bytes a file name may have.
constexpr qsizetype kLongestPartBytes = 100;
// Largest file, in bytes, that lyrics() and plainLyrics() read. storeMark cuts its text to a
// quarter as many UTF-16 units, and each takes at most three bytes in UTF-8, so what it writes
// stays below this.
constexpr qint64 kLargestKept = 1 << 20;

// A part of a file name: no folder separators, no control characters, not
// hidden, not too long.
QString namePart(const QString& text)
{
    // This first cut counts characters, not bytes, and keeps the loop below short. A hundred kana
    // still take 300 bytes, and the loop shortens them to 33, which take 99.
    QString part = text.trimmed().left(kLongestPartBytes);
    while (part.toUtf8().size() > kLongestPartBytes) {
        part.chop(1);
        if (!part.isEmpty() && part.back().isHighSurrogate())
            part.chop(1); // never half a character
    }
    for (QChar& c : part) {
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            c = u'_';
    }
    // The artist's part begins the file name, where a dot would hide the file. Replacing the first
    // dot is enough: "..a" becomes "_.a".
    while (part.startsWith(u'.'))
        part[0] = u'_';
    return part;
}
} // namespace

QString LyricsCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/orvel/lyrics");
}

QString LyricsCache::baseName(const LyricsQuery& track) const
{
    // Artist A, title B and 200 seconds give "A - B (200)". The files kept for a track differ just
    // in the suffix added to this, so changing the pattern would lose sight of the files already
    // stored.
    return folder_ + u'/' + namePart(track.artist) + QStringLiteral(" - ") + namePart(track.title) +
           QStringLiteral(" (") + QString::number(track.durationSeconds) + u')';
}

QString LyricsCache::lyricsPath(const LyricsQuery& track) const
{
    return baseName(track) + QStringLiteral(".lrc");
}

std::optional<QString> LyricsCache::lyrics(const LyricsQuery& track) const
{
    QFile file;
    const QString path = lyricsPath(track);
    // The size is asked before opening, so that an oversized file is not read into memory.
    if (fileSize(path) > kLargestKept || !openForReading(file, path))
        return std::nullopt;
    return decodeTextFile(file.readAll());
}

bool LyricsCache::store(const QString& path, const QByteArray& bytes, QString* error) const
{
    // mkpath also succeeds when the folder is already there, so each store can call it, and a
    // cache folder deleted meanwhile is made again.
    if (!QDir().mkpath(folder_)) {
        if (error)
            *error = QCoreApplication::translate("LyricsCache", "Cannot make the folder \"%1\"")
                         .arg(readablePath(folder_));
        return false;
    }
    // The cache is the player's own folder: a link found there is replaced,
    // never written through.
    return writeFileAtomically(path, bytes, error, Links::Replace);
}

void LyricsCache::dropLyrics(const LyricsQuery& track) const
{
    QFile::remove(lyricsPath(track));
}

bool LyricsCache::storeLyrics(const LyricsQuery& track, const QString& text, QString* error) const
{
    // The marks below go after the lyrics are safely written, so a failed write leaves the earlier
    // answer in place. Left behind, they would make mark() still report the track as missing,
    // plain or instrumental.
    if (!store(lyricsPath(track), text.toUtf8(), error))
        return false;
    for (const char* mark : {".miss", ".plain", ".instrumental"})
        QFile::remove(baseName(track) + QLatin1String(mark));
    return true;
}

std::optional<OnlineLyrics::Kind> LyricsCache::mark(const LyricsQuery& track, bool chosen) const
{
    const QString base = baseName(track);
    // Looked at first and without an age: an instrumental mark does not run out and wins over the
    // other two.
    if (QFileInfo::exists(base + QStringLiteral(".instrumental")))
        return OnlineLyrics::Kind::Instrumental;
    for (const auto& [suffix, kind] : {std::pair{".miss", OnlineLyrics::Kind::Missing},
                                       std::pair{".plain", OnlineLyrics::Kind::PlainOnly}}) {
        const QFileInfo mark(base + QLatin1String(suffix));
        // An absent mark gets -1, and one dated in the future gets a negative age as well, so the
        // test below passes over both.
        const qint64 age =
            mark.exists() ? mark.lastModified().secsTo(QDateTime::currentDateTime()) : -1;
        // A .miss of eight days is 691200 seconds old, past the 604800 allowed, and counts just
        // when chosen is set.
        if (age >= 0 && (chosen || age < kMarkKeptSeconds))
            return kind;
    }
    return std::nullopt;
}

void LyricsCache::storeMark(const LyricsQuery& track, OnlineLyrics::Kind kind,
                            const QString& plain) const
{
    // A kind other than the first two is stored as .miss.
    const char* suffix = kind == OnlineLyrics::Kind::Instrumental ? ".instrumental"
                         : kind == OnlineLyrics::Kind::PlainOnly  ? ".plain"
                                                                  : ".miss";
    // Its time counts (and a plain one's text, for the user to time); a
    // mark that cannot be made means asking again.
    store(baseName(track) + QLatin1String(suffix),
          kind == OnlineLyrics::Kind::PlainOnly ? plain.left(kLargestKept / 4).toUtf8()
                                                : QByteArray(),
          nullptr);
}

QString LyricsCache::plainLyrics(const LyricsQuery& track) const
{
    QFile file;
    const QString path = baseName(track) + QStringLiteral(".plain");
    // The same limit as for lyrics; a file over it gives the same empty text as one that cannot be
    // opened.
    if (fileSize(path) > kLargestKept || !openForReading(file, path))
        return QString();
    return decodeTextFile(file.readAll());
}

bool LyricsCache::storeRetimed(const LyricsQuery& track, const QString& text, QString* error) const
{
    // The lyrics go first, so the .retimed mark is not made for a text that was not stored. If the
    // mark itself fails, the result is false although the new lyrics are already in place.
    return storeLyrics(track, text, error) &&
           store(baseName(track) + QStringLiteral(".retimed"), QByteArray(), error);
}

bool LyricsCache::isRetimed(const LyricsQuery& track) const
{
    // Both files must exist, because dropLyrics leaves the .retimed mark behind, and a mark
    // without its lyrics means nothing.
    return QFileInfo::exists(baseName(track) + QStringLiteral(".retimed")) &&
           QFileInfo::exists(lyricsPath(track));
}

void LyricsCache::dropRetimed(const LyricsQuery& track) const
{
    QFile::remove(baseName(track) + QStringLiteral(".retimed"));
}

QString LyricsCache::backupPath(const QString& path, KeptCopy which) const
{
    // Named by the whole path: the same name lies in many folders.
    return folder_ + QStringLiteral("/backups/") +
           QString::fromLatin1(
               QCryptographicHash::hash(pathBytes(path), QCryptographicHash::Sha256).toHex()) +
           (which == KeptCopy::First ? QStringLiteral(".first.lrc") : QStringLiteral(".lrc"));
}

bool LyricsCache::storeBackup(const QString& path, const QByteArray& bytes, QString* error) const
{
    // Called without a second argument, backupPath gives the last copy's path here; the first copy
    // lies in the same folder, so making it once serves both.
    const QString last = backupPath(path);
    if (!QDir().mkpath(QFileInfo(last).path())) {
        if (error)
            *error = QCoreApplication::translate("LyricsCache", "Cannot make the folder \"%1\"")
                         .arg(readablePath(QFileInfo(last).path()));
        return false;
    }
    // The first copy is the oldest one kept: the last copy of an older
    // Orvel, which kept only that, or else what is replaced now.
    if (!backup(path, KeptCopy::First)) {
        // Must come before the last copy is overwritten below, as that copy may be the source of
        // the first one. Once a first copy exists, later calls leave it alone and replace just the
        // last. When writing it fails, the last copy stays untouched too.
        const std::optional<QByteArray> older = backup(path, KeptCopy::Last);
        if (!writeFileAtomically(backupPath(path, KeptCopy::First), older.value_or(bytes), error,
                                 Links::Replace))
            return false;
    }
    return writeFileAtomically(last, bytes, error, Links::Replace);
}

std::optional<QByteArray> LyricsCache::backup(const QString& path, KeptCopy which) const
{
    QFile file;
    // An empty file that opens gives an empty array, which is still a copy; no value means that it
    // could not be opened.
    if (!openForReading(file, backupPath(path, which)))
        return std::nullopt;
    return file.readAll();
}

bool LyricsCache::storeTimingDraft(const LyricsQuery& track, const QString& text,
                                   QString* error) const
{
    return store(baseName(track) + QStringLiteral(".draft"), text.toUtf8(), error);
}

QString LyricsCache::timingDraft(const LyricsQuery& track) const
{
    QFile file;
    // A draft is a few kilobytes; anything far larger is none.
    if (!openForReading(file, baseName(track) + QStringLiteral(".draft")) ||
        file.size() > 16 * 1024 * 1024)
        return {};
    return QString::fromUtf8(file.readAll());
}

void LyricsCache::dropTimingDraft(const LyricsQuery& track) const
{
    QFile::remove(baseName(track) + QStringLiteral(".draft"));
}

void LyricsCache::dropBackups(const QString& path) const
{
    // Both have to go. A last copy left alone would become the first copy at the next storeBackup,
    // and a first copy left alone would be kept as the oldest.
    QFile::remove(backupPath(path, KeptCopy::First));
    QFile::remove(backupPath(path, KeptCopy::Last));
}

namespace
{
// A small file that holds one number of 0 or more.
std::optional<qint64> numberIn(const QString& path)
{
    QFile file;
    if (!openForReading(file, path))
        return std::nullopt;
    bool ok = false;
    // Reading 32 bytes is enough for any 64-bit number with its line break, and bounds what a
    // damaged file can cost. Text that is not a number gives no value.
    const qint64 number = file.read(32).trimmed().toLongLong(&ok);
    return ok && number >= 0 ? std::optional<qint64>(number) : std::nullopt;
}
} // namespace

std::optional<qint64> LyricsCache::choice(const LyricsQuery& track) const
{
    // The number last given to storeChoice; an absent, unreadable or negative one gives no value.
    return numberIn(baseName(track) + QStringLiteral(".choice"));
}

std::optional<qint64> LyricsCache::record(const LyricsQuery& track) const
{
    return numberIn(baseName(track) + QStringLiteral(".record"));
}

void LyricsCache::storeRecord(const LyricsQuery& track, qint64 record) const
{
    // Only a mark in the dialog rests on it: one that cannot be made is none.
    store(baseName(track) + QStringLiteral(".record"), QByteArray::number(record) + '\n', nullptr);
}

bool LyricsCache::storeChoice(const LyricsQuery& track, qint64 record, QString* error) const
{
    // Unlike storeRecord, this passes the error on, so the caller can tell the user that the
    // choice was not kept.
    return store(baseName(track) + QStringLiteral(".choice"), QByteArray::number(record) + '\n',
                 error);
}

std::optional<qint64> LyricsCache::offset(const LyricsQuery& track) const
{
    QFile file;
    if (!openForReading(file, baseName(track) + QStringLiteral(".offset")))
        return std::nullopt;
    bool ok = false;
    // Read here and not through numberIn, which turns negative numbers down: "-250" with its line
    // break gives -250.
    const qint64 ms = file.read(32).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(ms) : std::nullopt;
}

bool LyricsCache::storeOffset(const LyricsQuery& track, qint64 ms) const
{
    // No error text is asked for, so the returned value is the one sign that the offset was not
    // stored.
    return store(baseName(track) + QStringLiteral(".offset"), QByteArray::number(ms) + '\n',
                 nullptr);
}

void LyricsCache::dropOffset(const LyricsQuery& track) const
{
    QFile::remove(baseName(track) + QStringLiteral(".offset"));
}
