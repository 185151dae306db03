// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricsFiles.h"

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
} // namespace

std::vector<LyricRow> readTrackLyrics(const Track& track, const FileTags& tags, bool* hasSource,
                                      QString* error)
{
    const QString file = lyricsFileForTrack(track);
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
    if (track.lyricsFiles.isEmpty())
        return track.isCueTrack() ? QString() : lyricsFileFor(track.span.path);
    for (const QString& base : track.lyricsFiles) {
        // lyricsFileFor takes a track's path and drops its extension.
        const QString file = lyricsFileFor(base + QStringLiteral(".cue"));
        if (pathExists(file))
            return file;
    }
    return {};
}

QString lyricsFileFor(const QString& trackPath)
{
    const QString base = stripExtension(trackPath);
    const QString lrc = base + QStringLiteral(".lrc");
    if (pathExists(lrc))
        return lrc;
    // The same name in another letter case: Song.LRC, song.lrc, Song.Txt.
    const QString txt = base + QStringLiteral(".txt");
    const QString name = fileNamePart(base);
    QString otherLrc;
    QString otherTxt;
    const QString folder = folderPart(trackPath);
    for (const QString& entry : namesIn(folder.isEmpty() ? QStringLiteral(".") : folder)) {
        if (entry.size() != name.size() + 4 || !entry.startsWith(name, Qt::CaseInsensitive) ||
            !isRegularFile(folder + entry))
            continue;
        const QStringView extension = QStringView(entry).right(4);
        if (otherLrc.isEmpty() && extension.compare(u".lrc", Qt::CaseInsensitive) == 0)
            otherLrc = folder + entry;
        else if (otherTxt.isEmpty() && extension.compare(u".txt", Qt::CaseInsensitive) == 0)
            otherTxt = folder + entry;
    }
    if (!otherLrc.isEmpty())
        return otherLrc;
    if (pathExists(txt) || otherTxt.isEmpty())
        return txt;
    return otherTxt;
}

std::optional<QString> readLyricsText(const QString& path, QString* error)
{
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
    if (!pathExists(path))
        return {};
    const std::optional<QString> text = readLyricsText(path, error);
    return text ? parseLyrics(*text, offset) : std::vector<LyricRow>{};
}
