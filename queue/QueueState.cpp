// SPDX-License-Identifier: GPL-3.0-or-later
#include "QueueState.h"

#include "base/AtomicFile.h"
#include "base/LocalPath.h"
#include "base/PathText.h"
#include "playlist/FolderScan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace
{
// Writes a queue to a playlist file and rebuilds it from there. Saving makes the folder, turns the
// state into text and hands it to an atomic write; loading checks that the file exists, opens and
// is not too large, then parses it line by line. A state with a folder is stored without its
// tracks or play order. A cue sheet's track is stored by key on a line directly before its file,
// and the parser carries that key to the next file line.
const QString kFileName = QStringLiteral("/queue.m3u8");
// Far above the queue of a whole collection (some 200 bytes a track).
constexpr qint64 kLargestState = 64 * 1024 * 1024;
// These are arrays, not pointers, because the parser takes each prefix's length as sizeof minus
// one for the closing zero.
constexpr char kFolderLine[] = "#ORVEL-FOLDER:";
constexpr char kLastLine[] = "#ORVEL-LAST:";
constexpr char kCueLine[] = "#ORVEL-CUE:";
constexpr char kOrderLine[] = "#ORVEL-ORDER:";

QString words(const char* text)
{
    return QCoreApplication::translate("QueueState", text);
}

// A key as a line holds it: the cue sheet's place, a space, the file's URL.
QByteArray keyText(const QString& key)
{
    const TrackKeyParts parts = trackKeyParts(key);
    return QByteArray::number(parts.place) + ' ' + fileUrlFor(parts.path).toUtf8();
}

// Gives an empty key for text without a space, with a bad number or with a URL that yields no
// path.
QString keyFrom(const QByteArray& text)
{
    const qsizetype space = text.indexOf(' ');
    bool ok = false;
    const int place = text.left(space).toInt(&ok);
    const QString path = pathFromFileUrl(QString::fromUtf8(text.mid(space + 1)));
    if (space < 0 || !ok || path.isEmpty())
        return {};
    return trackKey(path, place);
}
} // namespace

QByteArray queueStateText(const QueueState& state)
{
    QByteArray text = "#EXTM3U\n";
    if (!state.lastPlayed.isEmpty())
        text += kLastLine + keyText(state.lastPlayed) + '\n';
    if (!state.folder.isEmpty()) {
        text += kFolderLine + fileUrlFor(state.folder).toUtf8() + '\n';
        return text;
    }
    if (!state.playOrder.empty()) {
        QByteArrayList places;
        for (const int place : state.playOrder)
            places << QByteArray::number(place);
        text += kOrderLine + places.join(',') + '\n';
    }
    for (const Track& track : state.tracks) {
        if (track.isCueTrack())
            text += kCueLine + keyText(track.key) + '\n';
        QString name = track.artist.isEmpty()
                           ? track.listTitle()
                           : track.artist + QStringLiteral(" - ") + track.listTitle();
        // A line break in a name would end the comment line early, and the rest would be read as a
        // file.
        name.replace(u'\n', u' ').replace(u'\r', u' ');
        // Rounded to the nearest second: 215500 ms gives 216, 215499 gives 215. A negative length
        // is written as -1.
        const qint64 seconds = track.lengthMs >= 0 ? (track.lengthMs + 500) / 1000 : -1;
        text += "#EXTINF:" + QByteArray::number(seconds) + ',' + name.toUtf8() + '\n';
        text += fileUrlFor(track.span.path).toUtf8() + '\n';
    }
    return text;
}

QueueState parseQueueState(const QByteArray& text, QStringList* skipped)
{
    QueueState state;
    QString cueKey;
    // Each folder's sheets are read once, however many of its tracks come back.
    QHash<QString, std::vector<Track>> sheetsOf;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith(kLastLine)) {
            state.lastPlayed = keyFrom(line.mid(qsizetype(sizeof kLastLine) - 1));
        } else if (line.startsWith(kFolderLine)) {
            state.folder =
                pathFromFileUrl(QString::fromUtf8(line.mid(qsizetype(sizeof kFolderLine) - 1)));
        } else if (line.startsWith(kOrderLine)) {
            // Entries are not checked here, and text that is no number becomes 0.
            // PlayQueue::setShuffledOrder turns down an order with repeats or places out of range.
            for (const QByteArray& place : line.mid(qsizetype(sizeof kOrderLine) - 1).split(','))
                state.playOrder.push_back(place.toInt());
        } else if (line.startsWith(kCueLine)) {
            cueKey = keyFrom(line.mid(qsizetype(sizeof kCueLine) - 1));
        } else if (!line.isEmpty() && !line.startsWith('#')) {
            const QString path = pathFromFileUrl(QString::fromUtf8(line));
            // Taken and emptied at once, so the key applies to this file line only, even if the
            // file is then skipped.
            const QString key = std::exchange(cueKey, {});
            if (path.isEmpty())
                continue;
            if (!isRegularFile(path)) {
                *skipped << words("Missing: \"%1\"").arg(readablePath(path));
                continue;
            }
            // A whole file is rebuilt from its path alone; the name and length on its #EXTINF line
            // are not read back.
            if (key.isEmpty() || key == wholeFileKey(path)) {
                Track track;
                track.span = FileSpan{path};
                track.key = wholeFileKey(path);
                track.title = trackTitle(path);
                state.tracks.push_back(std::move(track));
                continue;
            }
            const QString folder = folderPart(path);
            auto sheets = sheetsOf.find(folder);
            if (sheets == sheetsOf.end())
                sheets = sheetsOf.insert(folder, tracksIn(folder).tracks);
            // The match is copied into the queue, since the cached list may serve later lines of
            // the same folder.
            const auto found = std::find_if(sheets->begin(), sheets->end(),
                                            [&](const Track& track) { return track.key == key; });
            if (found == sheets->end())
                *skipped << words("A track of the cue sheet of \"%1\" is no longer there")
                                .arg(readablePath(path));
            else
                state.tracks.push_back(*found);
        }
    }
    // Tracks gone since leave the order kept meaningless: a new one is drawn.
    if (state.playOrder.size() != state.tracks.size())
        state.playOrder.clear();
    return state;
}

bool saveQueueState(const QString& folder, const QueueState& state, QString* reason)
{
    if (!QDir().mkpath(folder)) {
        *reason = words("Cannot make the folder \"%1\"").arg(folder);
        return false;
    }
    // A folder of Orvel's own: a link there is replaced, never written through.
    return writeFileAtomically(folder + kFileName, queueStateText(state), reason, Links::Replace);
}

// *state is written only on success. A missing file returns false without touching *reason, so a
// caller that passes an empty one can tell a first start from a failure.
bool loadQueueState(const QString& folder, QueueState* state, QStringList* skipped, QString* reason)
{
    const QString path = folder + kFileName;
    if (!QFileInfo::exists(path))
        return false;
    QFile file;
    if (!openForReading(file, path, reason))
        return false;
    if (file.size() > kLargestState) {
        *reason = words("\"%1\" is too large to be the queue kept from the last time")
                      .arg(readablePath(path));
        return false;
    }
    *state = parseQueueState(file.read(kLargestState + 1), skipped);
    // True even when every track was skipped; the caller learns that from *skipped.
    return true;
}
