// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricsFiles.h"

#include "LyricsReader.h"
#include "TagLyrics.h"

#include "base/LocalPath.h"
#include "base/PathText.h"
#include "base/TextFile.h"

#include <QCoreApplication>
#include <QFile>

namespace
{
// Larger than any lyrics: a file beyond this is not read.
constexpr qint64 kLargestLyricsFile = 16 * 1024 * 1024;

// A name in one letter case, character by character: the stray bytes of a
// name that is not UTF-8 (lone surrogates) stay as they are, which
// QString::toCaseFolded does not promise.
QString foldedName(const QString& name)
{
    QString folded = name;
    for (QChar& c : folded)
        c = c.toCaseFolded();
    return folded;
}
} // namespace

std::vector<LyricRow> readTrackLyrics(const Track& track, const FileTags& tags, bool* hasSource,
                                      QString* error)
{
    return readTrackLyrics(track, lyricsFileForTrack(track), tags, hasSource, error);
}

std::vector<LyricRow> readTrackLyrics(const Track& track, const QString& file, const FileTags& tags,
                                      bool* hasSource, QString* error)
{
    // An existing file settles the matter: when it is empty or unreadable the result has no rows,
    // and the tag is not tried in its place.
    if (pathExists(file)) {
        *hasSource = true;
        return readLyricsFile(file, error);
    }
    if (track.isCueTrack()) {
        *hasSource = false;
        return {};
    }
    std::vector<LyricRow> rows = lyricsInTag(tags).rows;
    *hasSource = !rows.empty();
    return rows;
}

QString lyricsFileForTrack(const Track& track)
{
    // Without names of its own a cue track gets no file, while a whole file is looked up by its
    // own path.
    if (track.lyricsFiles.isEmpty())
        return track.isCueTrack() ? QString() : lyricsFileFor(track.span.path);
    // The names are tried in list order. The added extension is what gets dropped again: without
    // it a base such as "No. 5" would lose its ". 5".
    for (const QString& base : track.lyricsFiles) {
        // lyricsFileFor takes a track's path and drops its extension.
        const QString file = lyricsFileFor(base + QStringLiteral(".cue"));
        // lyricsFileFor returns a .txt name even when nothing is there, so existence has to be
        // checked before a base is taken.
        if (pathExists(file))
            return file;
    }
    return {};
}

// An empty folder stays empty here though "." is listed, so that a bare "song.mp3" gives
// "song.lrc" and not a path from the root.
FolderLyricsFiles::FolderLyricsFiles(const QString& folder)
    : folder_(folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/')
{
    for (const QString& entry : namesIn(folder.isEmpty() ? QStringLiteral(".") : folder)) {
        const QStringView extension = QStringView(entry).right(4);
        if (extension.compare(u".lrc", Qt::CaseInsensitive) == 0 ||
            extension.compare(u".txt", Qt::CaseInsensitive) == 0 ||
            QStringView(entry).right(5).compare(u".ttml", Qt::CaseInsensitive) == 0) {
            names_.insert(entry);
            // One folded name can stand for several files: Song.lrc and SONG.lrc both go under
            // "song.lrc".
            byFoldedName_[foldedName(entry)] << entry;
        }
    }
}

// The kind of file counts before the letter case: for Song.flac, a song.LRC wins over an exact
// Song.txt. names_ spares a look at the disk for files that were not listed, and the check of the
// disk catches those gone since the listing.
QString FolderLyricsFiles::fileFor(const QString& trackPath) const
{
    const QString name = fileNamePart(stripExtension(trackPath));
    // The same name in another letter case: Song.LRC, song.lrc, Song.Txt.
    const auto other = [&](const QString& extension) {
        for (const QString& entry : byFoldedName_.value(foldedName(name + extension))) {
            if (isRegularFile(folder_ + entry))
                return folder_ + entry;
        }
        return QString();
    };
    // Timed text first: it carries more than an LRC file of the same song.
    const QString ttml = folder_ + name + QStringLiteral(".ttml");
    if (names_.contains(name + QStringLiteral(".ttml")) && pathExists(ttml))
        return ttml;
    if (const QString otherTtml = other(QStringLiteral(".ttml")); !otherTtml.isEmpty())
        return otherTtml;
    const QString lrc = folder_ + name + QStringLiteral(".lrc");
    if (names_.contains(name + QStringLiteral(".lrc")) && pathExists(lrc))
        return lrc;
    const QString txt = folder_ + name + QStringLiteral(".txt");
    if (const QString otherLrc = other(QStringLiteral(".lrc")); !otherLrc.isEmpty())
        return otherLrc;
    const QString otherTxt = other(QStringLiteral(".txt"));
    // The exact .txt name is also the answer when nothing was found, so the result is not empty
    // but may name no file; callers have to check.
    if ((names_.contains(name + QStringLiteral(".txt")) && pathExists(txt)) || otherTxt.isEmpty())
        return txt;
    return otherTxt;
}

// Lists the whole folder at each call; for many tracks of one folder, keep one FolderLyricsFiles
// and ask it instead.
QString lyricsFileFor(const QString& trackPath)
{
    return FolderLyricsFiles(folderPart(trackPath)).fileFor(trackPath);
}

std::optional<QString> readLyricsText(const QString& path, QString* error)
{
    // The size is checked before opening, so that an oversized file is not loaded into memory; one
    // of exactly 16 MB is still read.
    if (fileSize(path) > kLargestLyricsFile) {
        *error = QCoreApplication::translate("LyricsFiles",
                                             "The lyrics file \"%1\" is too large to read")
                     .arg(readablePath(path));
        return std::nullopt;
    }
    QFile file;
    QString reason;
    if (!openForReading(file, path, &reason)) {
        *error = QCoreApplication::translate("LyricsFiles", "Cannot open file \"%1\". %2")
                     .arg(readablePath(path), reason);
        return std::nullopt;
    }
    return decodeTextFile(file.readAll());
}

std::vector<LyricRow> readLyricsFile(const QString& path, QString* error, qint64* offset)
{
    // A missing file is no error: *error stays as it was, which lets the caller tell it from an
    // unreadable one. *offset is not touched in either case.
    if (!pathExists(path))
        return {};
    const std::optional<QString> text = readLyricsText(path, error);
    return text ? readLyrics(*text, offset) : std::vector<LyricRow>{};
}
