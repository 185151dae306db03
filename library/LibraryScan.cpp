// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibraryScan.h"

#include "base/AtomicFile.h"
#include "base/AudioContainer.h"
#include "base/LocalPath.h"
#include "decoders/AudioFile.h"
#include "lyrics/LyricsCache.h"
#include "lyrics/LyricsFiles.h"
#include "lyrics/LyricsReader.h"
#include "lyrics/TagLyrics.h"
#include "lyrics/TrackTags.h"
#include "playlist/FolderScan.h"
#include "tags/EmbeddedCue.h"
#include "tags/FileTags.h"

#include <QCoreApplication>
#include <QSet>

#include <unistd.h>

namespace
{
// Finds the difference between a library folder on disk and what the library knew of it.
// scanLibraryFolder fills a Walk and hands it to the recursive walk, which stamps the tracks of a
// folder, passes over those whose stamps are as known, and reads names, length and lyrics for the
// rest. When the walk has reached its end, the known keys it did not meet are sorted into moved
// and gone, so that step must come last. The Walk is shared by every level of the recursion, and
// its stop flag ends them all. countLibraryFiles is a lighter walk of its own that goes by names
// and reads no tags.
QString words(const char* text)
{
    return QCoreApplication::translate("LibraryScan", text);
}

// The slash makes a prefix end at a folder's border: "/music/" is no prefix of "/music2/a.mp3",
// while "/music" would be.
QString withSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

std::vector<LibraryLyricLine> linesOf(const std::vector<LyricRow>& rows)
{
    std::vector<LibraryLyricLine> lines;
    lines.reserve(rows.size());
    for (const LyricRow& row : rows)
        lines.push_back({row.time, row.words()});
    return lines;
}

// A time of -1 marks a line without one. Blank lines stay in here; storeLyrics leaves them out
// when the track is stored.
std::vector<LibraryLyricLine> plainLinesOf(const QString& text)
{
    std::vector<LibraryLyricLine> lines;
    for (const QString& line : text.split(u'\n'))
        lines.push_back({-1, line.trimmed()});
    return lines;
}

// The lyrics the search finds a track by: its lyrics file, else its tag's
// (timed, else plain), else what the lookup kept in the cache.
std::vector<LibraryLyricLine> lyricsOf(const Track& track, const QString& lyricsFile,
                                       const FileTags& tags, const LyricsCache& cache)
{
    bool hasSource = false;
    QString error;
    // Neither hasSource nor error is looked at: only rows count, so a lyrics source that yields
    // none falls through to the next one.
    const std::vector<LyricRow> rows = readTrackLyrics(track, lyricsFile, tags, &hasSource, &error);
    if (!rows.empty())
        return linesOf(rows);
    // A cue sheet's track shares its file with the sheet's other tracks, so the plain text in the
    // file's tag is not taken as this one's.
    if (!track.isCueTrack()) {
        const LyricsInTag inTag = lyricsInTag(tags);
        if (!inTag.plain.isEmpty())
            return plainLinesOf(inTag.plain);
    }
    // Rounded to the nearest second: 215600 ms asks for 216, and a length of -1 asks for 0.
    const LyricsQuery query = lyricsQueryFor(track, tags, int((track.lengthMs + 500) / 1000));
    if (const std::optional<QString> kept = cache.lyrics(query))
        return linesOf(readLyrics(*kept));
    return {};
}

// The track's lyrics file, from its folder's listing (a cue sheet's track
// by its own names).
QString lyricsFileOf(const Track& track, const FolderLyricsFiles& folder)
{
    return track.isCueTrack() || !track.lyricsFiles.isEmpty() ? lyricsFileForTrack(track)
                                                              : folder.fileFor(track.span.path);
}

// When a lyrics file was written; 0 when there is none.
qint64 lyricsFileTime(const QString& lyricsFile)
{
    // No file and a file that cannot be stamped both give 0, so a lyrics file that appears or goes
    // changes the value and makes walk read its track again.
    const std::optional<FileStamp> stamp =
        lyricsFile.isEmpty() ? std::nullopt : fileStamp(lyricsFile);
    return stamp ? stamp->modifiedNs : 0;
}

// The track's names from its file's tag (a cue sheet's track has the
// sheet's), its length from its decoder, and its lyrics.
void readTrack(LibraryTrack& stored, const QString& lyricsFile, const LyricsCache& cache)
{
    Track& track = stored.track;
    const FileTags tags = readFileTags(track.span.path);
    if (!track.isCueTrack()) {
        track.tagTitle = tags.title;
        track.artist = tags.artist;
        track.albumArtist = tags.albumArtist;
        track.album = tags.album;
        track.genre = tags.genre;
        track.number = tags.number;
        track.disc = tags.disc;
        track.year = tags.year;
        track.loudness = tags.loudness;
    }
    QString error;
    // When the decoder does not open, the length stays as the folder's listing gave it and the
    // track is stored all the same.
    if (const auto decoder = openAudioSpan(track.span, &error))
        track.lengthMs = decoder->format().framesToMs(decoder->lengthFrames());
    track.tagsRead = true;
    track.tagPicture = tags.hasPicture ? TagPicture::Present : TagPicture::None;
    // Last, because the cache is asked with the names and the length set above.
    stored.lyrics = lyricsOf(track, lyricsFile, tags, cache);
}

// Holds known and calls by reference, so both must outlive the walk; scanLibraryFolder keeps it on
// its own stack for that time.
struct Walk {
    const QHash<QString, KnownFile>& known;
    const LibraryScanCalls& calls;
    LibraryScanResult result;
    LyricsCache cache;
    QSet<FolderIdentity> seen;
    QSet<QString> present;                       // known keys seen again
    QHash<QPair<quint64, qint64>, QString> news; // new files by inode and size
    bool stop = false;
};

void walk(const QString& folder, Walk& walk)
{
    // Asked only on entering a folder, so a folder once begun is finished. The flag stays set, and
    // the outer levels' remaining calls return here at once.
    if (walk.stop || (walk.calls.stopped && walk.calls.stopped())) {
        walk.stop = true;
        return;
    }
    FolderIdentity identity;
    if (!folderIdentity(folder, &identity) || walk.seen.contains(identity))
        return;
    // Marked before going below, so that a link leading back up to this folder ends there and not
    // in an endless descent.
    walk.seen.insert(identity);
    // Reading lists the names, and the execute right lets the files inside be reached; both are
    // needed. Only this branch is given up, and the walk goes on beside it.
    if (::access(pathBytes(folder).constData(), R_OK | X_OK) != 0) {
        walk.result.unreadable << words("The folder \"%1\" cannot be read: it was passed over")
                                      .arg(readablePath(folder));
        return;
    }
    walk.result.folders << folder; // watched: one that cannot be read cannot be
    const FolderLyricsFiles lyricsFiles(folder);
    for (Track& track : tracksIn(folder, &readEmbeddedCue).tracks) {
        // A cue sheet's image is one file, however many tracks it holds.
        if (!track.isCueTrack() || trackKeyParts(track.key).place <= 1)
            ++walk.result.files;
        LibraryTrack stored;
        const std::optional<FileStamp> stamp = fileStamp(track.span.path);
        if (stamp) {
            stored.size = stamp->size;
            stored.modifiedNs = stamp->modifiedNs;
            stored.device = stamp->device;
            stored.inode = stamp->inode;
        }
        const QString lyricsFile = lyricsFileOf(track, lyricsFiles);
        stored.lyricsModifiedNs = lyricsFileTime(lyricsFile);
        const auto known = walk.known.constFind(track.key);
        if (known != walk.known.constEnd()) {
            // Noted before the stamps are compared: an unchanged track is skipped below and would
            // otherwise be counted as gone at the end.
            walk.present.insert(track.key);
            if (known->size == stored.size && known->modifiedNs == stored.modifiedNs &&
                known->lyricsModifiedNs == stored.lyricsModifiedNs)
                continue; // as it was, its lyrics file too: not read again
        }
        // Cue tracks stay out, as many of them share one inode and size and none could be told as
        // the file's new name.
        if (known == walk.known.constEnd() && !track.isCueTrack())
            walk.news.insert({stored.inode, stored.size}, track.key);
        // The track is emptied here, so whatever needs its key must stay above.
        stored.track = std::move(track);
        readTrack(stored, lyricsFile, walk.cache);
        ++walk.result.read;
        walk.result.found.push_back(std::move(stored));
    }
    if (walk.calls.take && !walk.result.found.empty()) {
        walk.calls.take(std::move(walk.result.found));
        // The taker gets a reference and may leave the tracks in place; clearing makes sure none
        // is handed over twice.
        walk.result.found.clear();
    }
    if (walk.calls.progress)
        walk.calls.progress(walk.result.files);
    const QString prefix = withSlash(folder);
    for (const QString& name : namesIn(folder)) {
        // A name that looks like a sound file is not walked into, even if it is a folder.
        if (!hasAudioFileName(name) && isFolder(prefix + name))
            ::walk(prefix + name, walk);
    }
}
} // namespace

LibraryScanResult scanLibraryFolder(const QString& folder, const QHash<QString, KnownFile>& known,
                                    const LibraryScanCalls& calls)
{
    Walk state{known, calls, {}, LyricsCache(), {}, {}, {}, false};
    if (!isFolder(folder)) {
        // An unplugged drive: what it held is kept, not called gone.
        state.result.folderMissing = true;
        return state.result;
    }
    walk(folder, state);
    if (state.stop)
        return state.result; // a walk cut short says nothing of what is gone
    const QString prefix = withSlash(folder);
    // Known files not seen again: gone, or there under another name.
    for (auto it = known.constBegin(); it != known.constEnd(); ++it) {
        // The known keys may belong to other library folders too; those outside this one are left
        // alone.
        if (!trackKeyParts(it.key()).path.startsWith(prefix) || state.present.contains(it.key()))
            continue;
        // If a.mp3 was known with inode 7 and size 100 and is unseen, and the new b.mp3 has the
        // same pair, the two keys go into moved. Only whole files (place 0) can match. With take
        // set, the new track has been handed over before this.
        const auto moved = state.news.constFind({it->inode, it->size});
        if (trackKeyParts(it.key()).place == 0 && moved != state.news.constEnd())
            state.result.moved.push_back({it.key(), *moved});
        else
            state.result.gone << it.key();
    }
    return state.result;
}

namespace
{
void count(const QString& folder, QSet<FolderIdentity>& seen, int& files,
           const std::function<bool()>& stopped)
{
    FolderIdentity identity;
    // A count that is stopped returns the files counted up to then.
    if ((stopped && stopped()) || !folderIdentity(folder, &identity) || seen.contains(identity))
        return;
    seen.insert(identity);
    const QString prefix = withSlash(folder);
    for (const QString& name : namesIn(folder)) {
        if (hasAudioFileName(name))
            ++files;
        else if (isFolder(prefix + name))
            count(prefix + name, seen, files, stopped);
    }
}
} // namespace

int countLibraryFiles(const QString& folder, const std::function<bool()>& stopped)
{
    QSet<FolderIdentity> seen;
    int files = 0;
    count(folder, seen, files, stopped);
    return files;
}
