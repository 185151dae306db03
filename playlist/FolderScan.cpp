// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderScan.h"

#include "CueSheet.h"
#include "base/AudioContainer.h"
#include "base/LocalPath.h"
#include "base/PathText.h"

#include <QSet>

namespace
{
QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool hasCueSheetName(const QString& name)
{
    return name.endsWith(QLatin1String(".cue"), Qt::CaseInsensitive);
}

// A name a file can have: the rest of a title that holds a "/" is no name.
bool isFileName(const QString& name)
{
    return !name.isEmpty() && !name.contains(u'/');
}

// The lyrics files of a sheet's track, beside its image: "Performer -
// Title", then "Title", then "NN Title" and "NN. Title" (each as ".lrc" or
// ".txt", as a file's own are found).
QStringList cueLyricsBases(const QString& folder, const CueTrack& track)
{
    QStringList bases;
    if (track.title.isEmpty())
        return bases;
    const QString number = QStringLiteral("%1").arg(track.number, 2, 10, QLatin1Char('0'));
    const QStringList names = {
        track.performer.isEmpty() ? QString()
                                  : track.performer + QStringLiteral(" - ") + track.title,
        track.title, number + u' ' + track.title, number + QStringLiteral(". ") + track.title};
    for (const QString& name : names) {
        if (isFileName(name))
            bases << folder + name;
    }
    return bases;
}

// "CDImage 03": a track the sheet gives no title.
QString numberedTitle(const QString& image, int number)
{
    return trackTitle(image) + QStringLiteral(" %1").arg(number, 2, 10, QLatin1Char('0'));
}

struct SheetTracks {
    QString imagePath;
    std::vector<Track> tracks;
};

// The tracks of one FILE of a sheet, in the image at path.
std::vector<Track> tracksOfSheet(const CueSheet& sheet, int file, const QString& image)
{
    std::vector<Track> tracks;
    // In CD frames; the last track runs to the image's end, whatever it is.
    constexpr qint64 kToTheEnd = qint64(1) << 40;
    const std::vector<SampleRange> ranges = trackRanges(sheet, file, kToTheEnd, 75);
    const QString folder = image.left(image.size() - fileNamePart(image).size());
    size_t at = 0;
    for (const CueTrack& cue : sheet.tracks) {
        if (cue.file != file)
            continue;
        const SampleRange& range = ranges[at++];
        if (range.end <= range.first)
            continue; // the next track starts where it does: nothing to play
        Track track;
        track.span = FileSpan{image, range.first, range.end >= kToTheEnd ? -1 : range.end, 75};
        track.number = qMax(1, cue.number);
        track.key = cueTrackKey(image, int(at));
        track.title = cue.title.isEmpty() ? numberedTitle(image, track.number) : cue.title;
        track.artist = cue.performer;
        track.album = sheet.title;
        track.loudness = {cue.gainDb, cue.peak, sheet.albumGainDb, sheet.albumPeak};
        track.lyricsFiles = cueLyricsBases(folder, cue);
        tracks.push_back(std::move(track));
    }
    return tracks;
}

// The tracks a sheet gives its images, one entry per image found.
std::vector<SheetTracks> sheetTracks(const QString& sheetPath, const QStringList& folderNames)
{
    std::vector<SheetTracks> found;
    const std::optional<CueSheet> sheet = readCueSheet(sheetPath);
    if (!sheet)
        return found;
    for (int file = 0; file < int(sheet->files.size()); ++file) {
        const QString image = cueImagePath(sheetPath, sheet->files[file], &folderNames);
        // Only a sound file can be an image: a sheet naming itself or
        // another sheet names nothing that plays.
        if (image.isEmpty() || !hasAudioFileName(fileNamePart(image)))
            continue;
        SheetTracks entry{image, tracksOfSheet(*sheet, file, image)};
        if (!entry.tracks.empty())
            found.push_back(std::move(entry));
    }
    return found;
}

// The tracks of the sheet an image carries inside; none when it holds
// fewer than two (one track is the file as it is).
std::vector<Track> embeddedTracks(const QString& image, const EmbeddedCueSheet& embedded)
{
    std::vector<Track> tracks;
    if (!embedded.text.isEmpty()) {
        // Its FILE line names the image as it was called once: it is this one.
        CueSheet sheet =
            parseCueSheet(embedded.text.contains(QLatin1String("FILE"), Qt::CaseInsensitive)
                              ? embedded.text
                              : QStringLiteral("FILE \"image\" WAVE\n") + embedded.text);
        for (CueTrack& track : sheet.tracks)
            track.file = 0;
        tracks = tracksOfSheet(sheet, 0, image);
    } else {
        const std::vector<qint64>& starts = embedded.trackStarts;
        for (size_t i = 0; i < starts.size(); ++i) {
            Track track;
            const qint64 end = i + 1 < starts.size() ? starts[i + 1] : -1;
            if (end >= 0 && end <= starts[i])
                continue;
            track.span = FileSpan{image, starts[i], end};
            track.number = int(i + 1);
            track.key = cueTrackKey(image, int(i + 1));
            track.title = numberedTitle(image, track.number);
            tracks.push_back(std::move(track));
        }
    }
    if (tracks.size() < 2)
        tracks.clear();
    return tracks;
}
} // namespace

QStringList audioFilesIn(const QString& folder)
{
    QStringList paths;
    const QString prefix = withSlash(folder);
    // Listed by bytes: a name that is not UTF-8 is still a song.
    for (const QString& name : namesIn(folder)) {
        if (hasAudioFileName(name) && isRegularFile(prefix + name))
            paths << prefix + name;
    }
    return paths;
}

FolderTracks tracksIn(const QString& folder, const EmbeddedSheetReader& embedded)
{
    const QString prefix = withSlash(folder);
    QStringList files;
    QStringList sheets;
    const QStringList names = namesIn(folder);
    // Only the names that may be tracks or sheets are looked at on the disk.
    for (const QString& name : names) {
        const bool audio = hasAudioFileName(name);
        if ((!audio && !hasCueSheetName(name)) || !isRegularFile(prefix + name))
            continue;
        (audio ? files : sheets) << prefix + name;
    }
    // Each image is taken by the first sheet that names it.
    QSet<QString> images;
    std::vector<SheetTracks> albums;
    for (const QString& sheet : sheets) {
        for (SheetTracks& album : sheetTracks(sheet, names)) {
            if (!images.contains(album.imagePath)) {
                images.insert(album.imagePath);
                albums.push_back(std::move(album));
            }
        }
    }
    FolderTracks result;
    for (const QString& path : files) {
        if (images.contains(path))
            continue;
        if (embedded) {
            if (const std::optional<EmbeddedCueSheet> sheet = embedded(path)) {
                std::vector<Track> inside = embeddedTracks(path, *sheet);
                if (!inside.empty()) {
                    albums.push_back(SheetTracks{path, std::move(inside)});
                    continue;
                }
            }
        }
        Track track;
        track.span = FileSpan{path};
        track.key = wholeFileKey(path);
        track.title = trackTitle(path);
        result.sortKeys << track.title;
        result.tracks.push_back(std::move(track));
    }
    for (SheetTracks& album : albums) {
        const QString key = trackTitle(album.imagePath);
        for (Track& track : album.tracks) {
            result.sortKeys << key;
            result.tracks.push_back(std::move(track));
        }
    }
    return result;
}
