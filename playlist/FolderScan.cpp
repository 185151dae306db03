// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderScan.h"

#include "CueSheet.h"
#include "TitleOrder.h"
#include "base/AudioContainer.h"
#include "base/LocalPath.h"
#include "base/PathText.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <numeric>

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
    const QString folder = folderPart(image);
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
        track.fromCueSheet = true;
        track.key = cueTrackKey(image, int(at));
        track.title = cue.title.isEmpty() ? numberedTitle(image, track.number) : cue.title;
        track.tagTitle = cue.title;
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
            track.fromCueSheet = true;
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

namespace
{
// The folder's tracks in title order; a sheet's tracks keep the sheet's
// order where their image's title sorts.
std::vector<Track> inTitleOrder(FolderTracks found, const TitleOrder& order)
{
    std::vector<TitleKey> keys;
    keys.reserve(found.tracks.size());
    for (const QString& title : std::as_const(found.sortKeys))
        keys.push_back(order.key(title));
    std::vector<size_t> places(found.tracks.size());
    std::iota(places.begin(), places.end(), size_t(0));
    std::stable_sort(places.begin(), places.end(),
                     [&](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<Track> tracks;
    tracks.reserve(places.size());
    for (const size_t place : places)
        tracks.push_back(std::move(found.tracks[place]));
    return tracks;
}

// The subfolders of folder worth looking into, in natural order.
QStringList subfoldersOf(const QString& folder)
{
    const QString prefix = withSlash(folder);
    QStringList names;
    for (const QString& name : namesIn(folder)) {
        if (!name.startsWith(u'.') && !hasAudioFileName(name) && isFolder(prefix + name))
            names << name;
    }
    sortNaturally(names);
    for (QString& name : names)
        name.prepend(prefix);
    return names;
}

// Walks folder by the rule of queueOfFolder; visit is given each folder
// whose own files are taken, and says whether it gave any.
template <typename Visit>
void walkFolders(const QString& folder, int depth, QList<FolderIdentity>& seen, Visit&& visit,
                 int folderLimit = -1)
{
    FolderIdentity identity;
    if ((folderLimit >= 0 && seen.size() >= folderLimit) || !folderIdentity(folder, &identity) ||
        seen.contains(identity))
        return;
    seen << identity;
    if (visit(folder) || depth >= kSubfolderDepth)
        return;
    for (const QString& subfolder : subfoldersOf(folder))
        walkFolders(subfolder, depth + 1, seen, visit, folderLimit);
}
} // namespace

FolderQueue queueOfFolder(const QString& folder, const EmbeddedSheetReader& embedded)
{
    const TitleOrder order{QLocale()};
    FolderQueue queue;
    QList<FolderIdentity> seen;
    walkFolders(folder, 0, seen, [&](const QString& each) {
        FolderTracks found = tracksIn(each, embedded);
        if (found.tracks.empty())
            return false;
        std::vector<Track> tracks = inTitleOrder(std::move(found), order);
        if (queue.tracks.empty())
            queue.tracks = std::move(tracks);
        else
            std::move(tracks.begin(), tracks.end(), std::back_inserter(queue.tracks));
        ++queue.folders;
        return true;
    });
    return queue;
}

SoundFileCount countSoundFiles(const QString& folder, int folderLimit)
{
    SoundFileCount count;
    QList<FolderIdentity> seen;
    walkFolders(
        folder, 0, seen,
        [&](const QString& each) {
            const qsizetype files = audioFilesIn(each).size();
            count.files += int(files);
            count.folders += files > 0 ? 1 : 0;
            return files > 0;
        },
        folderLimit);
    count.whole = folderLimit < 0 || seen.size() < folderLimit;
    return count;
}

void sortNaturally(QStringList& names)
{
    // Each run of digits stands as a number of one width, so that the
    // title order compares numbers by their value.
    const TitleOrder order{QLocale()};
    std::vector<std::pair<TitleKey, QString>> keyed;
    keyed.reserve(size_t(names.size()));
    for (const QString& name : std::as_const(names)) {
        QString padded;
        for (qsizetype i = 0; i < name.size();) {
            if (!name.at(i).isDigit() || name.at(i).unicode() > 0x7f) {
                padded += name.at(i++);
                continue;
            }
            const qsizetype start = i;
            while (i < name.size() && name.at(i).unicode() <= 0x7f && name.at(i).isDigit())
                ++i;
            const QStringView digits = QStringView(name).mid(start, i - start);
            padded += QString(qMax<qsizetype>(0, 12 - digits.size()), u'0') + digits.toString();
        }
        keyed.emplace_back(order.key(padded), name);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
    names.clear();
    for (auto& [key, name] : keyed)
        names << std::move(name);
}
