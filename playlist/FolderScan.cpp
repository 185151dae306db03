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

struct SheetTracks {
    QString imagePath;
    std::vector<Track> tracks;
};

// The tracks a sheet gives its images, one entry per image found.
std::vector<SheetTracks> sheetTracks(const QString& sheetPath)
{
    std::vector<SheetTracks> found;
    const std::optional<CueSheet> sheet = readCueSheet(sheetPath);
    if (!sheet)
        return found;
    for (int file = 0; file < int(sheet->files.size()); ++file) {
        const QString image = cueImagePath(sheetPath, sheet->files[file]);
        // Only a sound file can be an image: a sheet naming itself or
        // another sheet names nothing that plays.
        if (image.isEmpty() || !hasAudioFileName(fileNamePart(image)))
            continue;
        // In CD frames; the last track runs to the image's end, whatever it is.
        constexpr qint64 kToTheEnd = qint64(1) << 40;
        const std::vector<SampleRange> ranges = trackRanges(*sheet, file, kToTheEnd, 75);
        SheetTracks entry{image, {}};
        const QString folder = image.left(image.size() - fileNamePart(image).size());
        size_t at = 0;
        for (const CueTrack& cue : sheet->tracks) {
            if (cue.file != file)
                continue;
            const SampleRange& range = ranges[at++];
            if (range.end <= range.first)
                continue; // the next track starts where it does: nothing to play
            Track track;
            track.span = FileSpan{image, range.first, range.end >= kToTheEnd ? -1 : range.end, 75};
            track.number = qMax(1, cue.number);
            track.key = cueTrackKey(image, int(at));
            track.title = cue.title.isEmpty()
                              ? trackTitle(image) +
                                    QStringLiteral(" %1").arg(track.number, 2, 10, QLatin1Char('0'))
                              : cue.title;
            track.artist = cue.performer;
            track.album = sheet->title;
            track.loudness = {cue.gainDb, cue.peak, sheet->albumGainDb, sheet->albumPeak};
            track.lyricsFiles = cueLyricsBases(folder, cue);
            entry.tracks.push_back(std::move(track));
        }
        if (!entry.tracks.empty())
            found.push_back(std::move(entry));
    }
    return found;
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

FolderTracks tracksIn(const QString& folder)
{
    const QString prefix = withSlash(folder);
    QStringList files;
    QStringList sheets;
    for (const QString& name : namesIn(folder)) {
        if (!isRegularFile(prefix + name))
            continue;
        if (hasAudioFileName(name))
            files << prefix + name;
        else if (hasCueSheetName(name))
            sheets << prefix + name;
    }
    // Each image is taken by the first sheet that names it.
    QSet<QString> images;
    std::vector<SheetTracks> albums;
    for (const QString& sheet : sheets) {
        for (SheetTracks& album : sheetTracks(sheet)) {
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
