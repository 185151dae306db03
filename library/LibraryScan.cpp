// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibraryScan.h"

#include "base/AtomicFile.h"
#include "base/AudioContainer.h"
#include "base/LocalPath.h"
#include "decoders/AudioFile.h"
#include "playlist/FolderScan.h"
#include "tags/EmbeddedCue.h"
#include "tags/FileTags.h"

#include <QCoreApplication>
#include <QSet>

#include <unistd.h>

namespace
{
QString words(const char* text)
{
    return QCoreApplication::translate("LibraryScan", text);
}

QString withSlash(const QString& folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The track's names from its file's tag (a cue sheet's track has the
// sheet's) and its length from its decoder.
void readTrack(LibraryTrack& stored)
{
    Track& track = stored.track;
    if (!track.isCueTrack()) {
        const FileTags tags = readFileTags(track.span.path);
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
    if (const auto decoder = openAudioSpan(track.span, &error))
        track.lengthMs = decoder->format().framesToMs(decoder->lengthFrames());
    track.tagsRead = true;
}

struct Walk {
    const QHash<QString, KnownFile>& known;
    const std::function<bool()>& stopped;
    const std::function<void(int)>& progress;
    LibraryScanResult result;
    QList<FolderIdentity> seen;
    QSet<QString> present; // known keys seen again
    bool stop = false;
};

void walk(const QString& folder, Walk& walk)
{
    if (walk.stop || (walk.stopped && walk.stopped())) {
        walk.stop = true;
        return;
    }
    FolderIdentity identity;
    if (!folderIdentity(folder, &identity) || walk.seen.contains(identity))
        return;
    walk.seen << identity;
    if (::access(pathBytes(folder).constData(), R_OK | X_OK) != 0) {
        walk.result.unreadable << words("The folder \"%1\" cannot be read: it was passed over")
                                      .arg(readablePath(folder));
        return;
    }
    for (Track& track : tracksIn(folder, &readEmbeddedCue).tracks) {
        ++walk.result.files;
        LibraryTrack stored;
        const std::optional<FileStamp> stamp = fileStamp(track.span.path);
        if (stamp) {
            stored.size = stamp->size;
            stored.modifiedNs = stamp->modifiedNs;
            stored.device = stamp->device;
            stored.inode = stamp->inode;
        }
        const auto known = walk.known.constFind(track.key);
        if (known != walk.known.constEnd()) {
            walk.present.insert(track.key);
            if (known->size == stored.size && known->modifiedNs == stored.modifiedNs)
                continue; // as it was: not read again
        }
        stored.track = std::move(track);
        readTrack(stored);
        ++walk.result.read;
        walk.result.found.push_back(std::move(stored));
    }
    if (walk.progress)
        walk.progress(walk.result.files);
    const QString prefix = withSlash(folder);
    for (const QString& name : namesIn(folder)) {
        if (!hasAudioFileName(name) && isFolder(prefix + name))
            ::walk(prefix + name, walk);
    }
}
} // namespace

LibraryScanResult scanLibraryFolder(const QString& folder, const QHash<QString, KnownFile>& known,
                                    const std::function<bool()>& stopped,
                                    const std::function<void(int files)>& progress)
{
    Walk state{known, stopped, progress, {}, {}, {}, false};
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
    QHash<QPair<quint64, qint64>, size_t> newByFile;
    for (size_t i = 0; i < state.result.found.size(); ++i) {
        const LibraryTrack& found = state.result.found[i];
        if (!known.contains(found.track.key) && !found.track.isCueTrack())
            newByFile.insert({found.inode, found.size}, i);
    }
    for (auto it = known.constBegin(); it != known.constEnd(); ++it) {
        if (!trackKeyParts(it.key()).path.startsWith(prefix) || state.present.contains(it.key()))
            continue;
        const auto moved = newByFile.constFind({it->inode, it->size});
        if (trackKeyParts(it.key()).place == 0 && moved != newByFile.constEnd())
            state.result.moved.push_back({it.key(), state.result.found[*moved].track.key});
        else
            state.result.gone << it.key();
    }
    return state.result;
}
