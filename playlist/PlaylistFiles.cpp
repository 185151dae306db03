// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlaylistFiles.h"

#include "FolderScan.h"
#include "base/AtomicFile.h"
#include "base/LocalPath.h"
#include "base/PathText.h"
#include "base/TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QUrl>
#include <QXmlStreamReader>

namespace
{
// Far above a playlist of a whole collection (some 200 bytes an entry).
constexpr qint64 kLargestPlaylist = 64 * 1024 * 1024;

// Free functions have no tr(), so the translation context is named here.
QString words(const char* text)
{
    return QCoreApplication::translate("PlaylistFiles", text);
}

bool endsWith(const QString& path, const char* extension)
{
    return path.endsWith(QLatin1String(extension), Qt::CaseInsensitive);
}

// "Artist - Title" as #EXTINF writes it; the title alone when no " - ".
void takeDisplayName(const QString& display, PlaylistEntry& entry)
{
    const QString name = display.trimmed();
    // The first " - " divides: "A - B - C" gives artist "A" and title "B - C". The name is
    // trimmed, so a match is never at 0.
    const qsizetype dash = name.indexOf(QLatin1String(" - "));
    if (dash > 0) {
        entry.artist = name.left(dash).trimmed();
        entry.title = name.mid(dash + 3).trimmed();
    } else {
        entry.title = name;
    }
}

// A line's end: CR LF, LF or a lone CR.
QStringList linesOf(const QString& text)
{
    QString unified = text;
    // CR LF goes first; replacing lone CRs before it would turn each CR LF into two line ends.
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    unified.replace(u'\r', u'\n');
    return unified.split(u'\n');
}

bool hasScheme(const QString& location)
{
    // "C:\..." is a drive, not a scheme.
    const qsizetype colon = location.indexOf(QLatin1String("://"));
    return colon > 1;
}

// What a location names on this machine; empty with *why for one it cannot.
QString pathOf(const QString& location, const QString& folder, bool uriReference, QString* why)
{
    if (location.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QString path = pathFromFileUrl(location);
        if (path.isEmpty())
            *why = words("\"%1\" names a file on another machine").arg(location);
        return path;
    }
    if (hasScheme(location)) {
        *why = words("\"%1\" is not a file: Orvel plays files, not streams").arg(location);
        return {};
    }
    QString path = location;
    // An XSPF location is a URI: its escapes stand for bytes of the name.
    if (uriReference)
        path = pathFromBytes(QByteArray::fromPercentEncoding(location.toUtf8()));
    // The two are joined with no separator, so folder must end in "/".
    if (!path.startsWith(u'/'))
        path = folder + path;
    // A playlist written on Windows separates its folders with "\".
    if (!pathExists(path) && path.contains(u'\\')) {
        // The name as written is tried first, because "\" may be part of a file name here. When
        // neither form exists the written one is kept, and the caller reports it as missing.
        const QString slashed = QString(path).replace(u'\\', u'/');
        if (pathExists(slashed))
            path = slashed;
    }
    // Takes out "." and ".." so that "/m/lists/../a.mp3" and "/m/a.mp3" give one path, and with it
    // one key.
    return QDir::cleanPath(path);
}
} // namespace

bool hasPlaylistFileName(const QString& path)
{
    return endsWith(path, ".m3u") || endsWith(path, ".m3u8") || endsWith(path, ".pls") ||
           endsWith(path, ".xspf");
}

QStringList playlistFileNamePatterns()
{
    return {QStringLiteral("*.m3u8"), QStringLiteral("*.m3u"), QStringLiteral("*.pls"),
            QStringLiteral("*.xspf")};
}

std::vector<PlaylistEntry> parseM3u(const QString& text)
{
    std::vector<PlaylistEntry> entries;
    // Gathers what #EXTINF says until the line with the location comes; an #EXTINF with no
    // location after it yields no entry.
    PlaylistEntry next;
    for (const QString& raw : linesOf(text)) {
        QString line = raw.trimmed();
        // trimmed() does not take a byte order mark for white space, and left in place it would
        // hide the "#" of the first line.
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1String("#EXTINF:"), Qt::CaseInsensitive)) {
            // "#EXTINF:123,Artist - Title"; attributes may stand before the comma.
            const qsizetype comma = line.indexOf(u',');
            // 8 is the length of "#EXTINF:". From "#EXTINF:123 a=b,X - Y" this takes "123 a=b" and
            // keeps "123"; without a comma the rest of the line is used.
            const QString length = line.mid(8, comma < 0 ? -1 : comma - 8).section(u' ', 0, 0);
            bool ok = false;
            const double seconds = length.toDouble(&ok);
            // -1 stands for an unknown length, be it a negative number or text that is no number;
            // "12.5" gives 12500.
            next.lengthMs = ok && seconds >= 0 ? qint64(seconds * 1000) : -1;
            if (comma >= 0)
                takeDisplayName(line.mid(comma + 1), next);
            continue;
        }
        if (line.startsWith(u'#'))
            continue;
        next.location = line;
        entries.push_back(std::move(next));
        // Keeps this entry's name and length from passing to a following location that has no
        // #EXTINF.
        next = {};
    }
    return entries;
}

std::vector<PlaylistEntry> parsePls(const QString& text)
{
    // Keyed by the number in "File1", "Title1" and "Length1", so the lines may come in any order
    // and the entries still come out by number.
    QMap<int, PlaylistEntry> byNumber;
    for (const QString& raw : linesOf(text)) {
        const QString line = raw.trimmed();
        const qsizetype equals = line.indexOf(u'=');
        // Passes over section headers such as "[playlist]", and lines with nothing before the "=".
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Walks back over the digits at the end: "File12" divides at 4 into "File" and "12". A key
        // without a number, such as "NumberOfEntries", fails toInt and is passed over.
        qsizetype digits = key.size();
        while (digits > 0 && key.at(digits - 1).isDigit())
            --digits;
        bool ok = false;
        const int number = key.mid(digits).toInt(&ok);
        if (!ok)
            continue;
        const QString field = key.left(digits).toLower();
        if (field == QLatin1String("file")) {
            byNumber[number].location = value;
        } else if (field == QLatin1String("title")) {
            takeDisplayName(value, byNumber[number]);
        } else if (field == QLatin1String("length")) {
            const qint64 seconds = value.toLongLong(&ok);
            byNumber[number].lengthMs = ok && seconds >= 0 ? seconds * 1000 : -1;
        }
    }
    std::vector<PlaylistEntry> entries;
    for (const PlaylistEntry& entry : std::as_const(byNumber)) {
        // A title or length line alone also creates an entry in the map; without a file there is
        // nothing to play.
        if (!entry.location.isEmpty())
            entries.push_back(entry);
    }
    return entries;
}

std::vector<PlaylistEntry> parseXspf(const QString& text)
{
    std::vector<PlaylistEntry> entries;
    QXmlStreamReader xml(text);
    PlaylistEntry entry;
    // A playlist has a title and creator of its own outside its tracks; this flag keeps them out
    // of the entries.
    bool inTrack = false;
    // A syntax error also makes atEnd() true, so a broken document still gives the tracks
    // completed before the break.
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            if (name == QLatin1String("track")) {
                inTrack = true;
                entry = {};
            } else if (inTrack && name == QLatin1String("location") && entry.location.isEmpty()) {
                // readElementText reads past the element's own end tag. A track may list several
                // locations, and the first that is not empty is kept.
                entry.location = xml.readElementText().trimmed();
            } else if (inTrack && name == QLatin1String("title")) {
                entry.title = xml.readElementText().trimmed();
            } else if (inTrack && name == QLatin1String("creator")) {
                entry.artist = xml.readElementText().trimmed();
            } else if (inTrack && name == QLatin1String("duration")) {
                bool ok = false;
                // XSPF gives durations in milliseconds, so unlike the other two formats nothing is
                // multiplied.
                const qint64 ms = xml.readElementText().trimmed().toLongLong(&ok);
                entry.lengthMs = ok && ms >= 0 ? ms : -1;
            }
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("track")) {
            inTrack = false;
            if (!entry.location.isEmpty())
                entries.push_back(std::move(entry));
            entry = {};
        }
    }
    return entries;
}

PlaylistRead readPlaylist(const QString& path)
{
    PlaylistRead read;
    read.path = path;
    QFile file;
    QString why;
    if (!openForReading(file, path, &why)) {
        read.error = words("The playlist \"%1\" cannot be read: %2").arg(readablePath(path), why);
        return read;
    }
    if (file.size() > kLargestPlaylist) {
        read.error = words("The playlist \"%1\" is too large to be a playlist (%2 MB)")
                         .arg(readablePath(path))
                         .arg(file.size() / (1024 * 1024));
        return read;
    }
    // The read has a bound of its own, since a file can grow after its size was checked.
    const QByteArray bytes = file.read(kLargestPlaylist + 1);
    // read() returns no bytes both for an empty file and for a failure; only error() tells them
    // apart. An empty playlist is no error and gives no entries.
    if (file.error() != QFileDevice::NoError) {
        read.error = words("The playlist \"%1\" cannot be read: %2")
                         .arg(readablePath(path), file.errorString());
        return read;
    }
    // An M3U8 is UTF-8 by its name; any other text by what it holds.
    const QString text = endsWith(path, ".m3u8") ? QString::fromUtf8(bytes) : decodeTextFile(bytes);
    if (endsWith(path, ".pls"))
        read.entries = parsePls(text);
    else if (endsWith(path, ".xspf"))
        read.entries = parseXspf(text);
    else
        read.entries = parseM3u(text);
    return read;
}

PlaylistTracks tracksOfPlaylist(const PlaylistRead& read)
{
    PlaylistTracks found;
    const QString folder = folderPart(read.path);
    const bool xspf = endsWith(read.path, ".xspf");
    found.tracks.reserve(read.entries.size());
    // Each entry ends as one track or as one line in skipped, both in the playlist's order.
    for (const PlaylistEntry& entry : read.entries) {
        QString why;
        const QString path = pathOf(entry.location, folder, xspf, &why);
        if (path.isEmpty()) {
            found.skipped << why;
            continue;
        }
        if (!isRegularFile(path)) {
            found.skipped << (QFileInfo::exists(path)
                                  ? words("Not a sound file but a folder, pipe or device: \"%1\"")
                                  : words("Missing: \"%1\""))
                                 .arg(readablePath(path));
            continue;
        }
        Track track;
        track.span = FileSpan{path};
        track.key = wholeFileKey(path);
        track.title = trackTitle(path);
        // What the playlist says, until the file's own tag is read.
        track.tagTitle = entry.title;
        track.artist = entry.artist;
        track.lengthMs = entry.lengthMs;
        found.tracks.push_back(std::move(track));
    }
    return found;
}

PlaylistTracks tracksOfPaths(const QStringList& paths)
{
    PlaylistTracks found;
    const auto take = [&](PlaylistTracks more) {
        std::move(more.tracks.begin(), more.tracks.end(), std::back_inserter(found.tracks));
        found.skipped += more.skipped;
    };
    for (const QString& path : paths) {
        // Asked first, so a folder named "mix.m3u" opens as a folder.
        if (isFolder(path)) {
            FolderQueue folder = queueOfFolder(path);
            take(PlaylistTracks{std::move(folder.tracks), {}});
        } else if (hasPlaylistFileName(path) && isRegularFile(path)) {
            const PlaylistRead read = readPlaylist(path);
            if (!read.error.isEmpty())
                found.skipped << read.error;
            else
                take(tracksOfPlaylist(read));
        } else {
            // A single file goes through as a playlist of one entry, which gives it the same
            // checks and messages as a playlist's files.
            PlaylistRead one;
            one.path = path;
            PlaylistEntry entry;
            // Made absolute so that a relative path counts from the working directory; pathOf
            // would otherwise put the folder in front of it again.
            entry.location = QFileInfo(path).absoluteFilePath();
            one.entries.push_back(std::move(entry));
            take(tracksOfPlaylist(one));
        }
    }
    return found;
}

QByteArray m3u8Text(const std::vector<Track>& tracks, const QString& playlistPath)
{
    // Absolute, because it is compared with the start of each track's path to decide what can be
    // written relative.
    const QString folder = folderPart(QFileInfo(playlistPath).absoluteFilePath());
    QByteArray text = "#EXTM3U\n";
    QString lastImage;
    for (const Track& track : tracks) {
        const QString& path = track.span.path;
        if (track.isCueTrack()) {
            // Tracks of one image in a row become a single line naming the image. With another
            // file between them the image is written again: image, song, image.
            if (path == lastImage)
                continue;
            lastImage = path;
        } else {
            lastImage.clear();
        }
        const QString title = track.isCueTrack() ? trackTitle(path) : track.listTitle();
        const QString artist = track.isCueTrack() ? QString() : track.artist;
        // Rounds to the nearest second: 2499 ms gives 2 and 2500 ms gives 3. A sheet's track has
        // the length of a part only, so the image's line says -1, unknown.
        const qint64 seconds =
            track.lengthMs >= 0 && !track.isCueTrack() ? (track.lengthMs + 500) / 1000 : -1;
        QString name = artist.isEmpty() ? title : artist + QStringLiteral(" - ") + title;
        // A line break inside a title would end the #EXTINF line early, and the rest would read as
        // a location.
        name.replace(u'\n', u' ').replace(u'\r', u' ');
        text += "#EXTINF:" + QByteArray::number(seconds) + ',' + name.toUtf8() + '\n';
        // A name that is not UTF-8, or one a line cannot hold as it is,
        // goes as a file URL, whose escapes keep its bytes.
        if (hasStrayBytes(path) || path.contains(u'\n') || path.contains(u'\r') ||
            path != path.trimmed())
            text += fileUrlFor(path).toUtf8();
        else if (path.startsWith(folder))
            // "./" keeps a name that begins with "#" from reading as a comment.
            text += (path.at(folder.size()) == u'#' ? QStringLiteral("./") : QString()).toUtf8() +
                    path.mid(folder.size()).toUtf8();
        else
            text += path.toUtf8();
        text += '\n';
    }
    return text;
}

bool savePlaylist(const QString& path, const std::vector<Track>& tracks, QString* reason)
{
    // Entries are written relative to the folder of path, so the text belongs to that place and
    // has to be built anew for another folder.
    return writeFileAtomically(path, m3u8Text(tracks, path), reason);
}
