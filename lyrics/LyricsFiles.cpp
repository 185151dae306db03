#include "LyricsFiles.h"

#include "LyricsText.h"
#include "TagLyrics.h"
#include "base/LocalPath.h"
#include "base/PathText.h"

#include <QCoreApplication>
#include <QFile>

namespace
{
// Larger than any lyrics: a file beyond this is not read.
constexpr qint64 kLargestLyricsFile = 16 * 1024 * 1024;
} // namespace

std::vector<LyricRow> ReadTrackLyrics(const QString& trackPath, bool* hasSource, QString* error)
{
    const QString file = LyricsFileFor(trackPath);
    if (PathExists(file)) {
        *hasSource = true;
        return ReadLyricsFile(file, error);
    }
    std::vector<LyricRow> rows = ReadTagLyrics(trackPath);
    *hasSource = !rows.empty();
    return rows;
}

QString LyricsFileFor(const QString& trackPath)
{
    const QString base = StripExtension(trackPath);
    const QString lrc = base + QStringLiteral(".lrc");
    if (PathExists(lrc))
        return lrc;
    // The same name in another letter case: Song.LRC, song.lrc, Song.Txt.
    const QString txt = base + QStringLiteral(".txt");
    const QString name = FileNamePart(base);
    QString otherLrc;
    QString otherTxt;
    const QString folder = trackPath.left(trackPath.size() - FileNamePart(trackPath).size());
    for (const QString& entry : NamesIn(folder.isEmpty() ? QStringLiteral(".") : folder)) {
        if (entry.size() != name.size() + 4 || !entry.startsWith(name, Qt::CaseInsensitive) ||
            !IsRegularFile(folder + entry))
            continue;
        const QStringView extension = QStringView(entry).right(4);
        if (otherLrc.isEmpty() && extension.compare(u".lrc", Qt::CaseInsensitive) == 0)
            otherLrc = folder + entry;
        else if (otherTxt.isEmpty() && extension.compare(u".txt", Qt::CaseInsensitive) == 0)
            otherTxt = folder + entry;
    }
    if (!otherLrc.isEmpty())
        return otherLrc;
    if (PathExists(txt) || otherTxt.isEmpty())
        return txt;
    return otherTxt;
}

std::vector<LyricRow> ReadLyricsFile(const QString& path, QString* error)
{
    if (!PathExists(path))
        return {};
    if (FileSize(path) > kLargestLyricsFile) {
        *error = QCoreApplication::translate("LyricsFiles",
                                             "The lyrics file \"%1\" is too large to read")
                     .arg(ReadablePath(path));
        return {};
    }
    QFile file;
    QString reason;
    if (!OpenForReading(file, path, &reason)) {
        *error = QCoreApplication::translate("LyricsFiles", "Cannot open file \"%1\". %2")
                     .arg(ReadablePath(path), reason);
        return {};
    }
    return ParseLyrics(DecodeLyricsText(file.readAll()));
}
