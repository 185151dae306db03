// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoverLookup.h"

#include "CoverFiles.h"
#include "CoverImage.h"
#include "PictureHeader.h"
#include "base/LocalPath.h"
#include "tags/TagPicture.h"

#include <QFile>

namespace
{
// Memory for what was looked at stays small over a large library.
constexpr qsizetype kMostKept = 20000;
} // namespace

// Answers from folders_ while the folder's modification time stands. The stamp is taken before the
// listing, so a change made during it leaves the older time stored, and the next ask lists the
// folder again.
QStringList CoverLookup::picturesOf(const QString& folder)
{
    const std::optional<FileStamp> stamp = fileStamp(folder);
    if (!stamp)
        return {};
    // A picture added, removed or renamed changes the folder.
    const auto known = folders_.constFind(folder);
    if (known != folders_.constEnd() && known->modifiedNs == stamp->modifiedNs)
        return known->pictures;
    // The whole table is dropped at the limit and fills again as folders are asked for; no order
    // of use is tracked.
    if (folders_.size() >= kMostKept)
        folders_.clear();
    const QStringList pictures = picturesBeside(folder, musicFolders_);
    folders_.insert(folder, {stamp->modifiedNs, pictures});
    return pictures;
}

QByteArray CoverLookup::bytesOf(const Source& source) const
{
    if (source.inTag)
        return readTagPicture(source.path);
    QFile file;
    // A file over the limit is refused whole, not cut short; the bound on the read below holds
    // even if it grows after this check.
    if (!openForReading(file, source.path) || file.size() > kLargestTagPictureBytes)
        return {};
    return file.read(kLargestTagPictureBytes);
}

QImage CoverLookup::imageOf(const QByteArray& bytes, const CoverAsk& ask) const
{
    if (!ask.blurred)
        return decodeCover(bytes, ask.side);
    // The blur always starts from the same small decode; ask.side has no part in the result's
    // size, only in the name it is kept under.
    return blurredCover(decodeCover(bytes, kBlurredFrom));
}

// Gathers the possible sources in order of preference, then returns the first that proves to be a
// picture. Sources that fail are remembered with an empty hash, so they are passed over without
// being opened until their stamp changes.
CoverFound CoverLookup::find(const CoverAsk& ask)
{
    std::vector<Source> sources;
    // Unknown counts as a possible picture too, so the tag is read to find out.
    if (ask.tagPicture != TagPicture::None)
        sources.push_back({ask.path, true});
    for (const QString& folder : coverFoldersOf(ask.path)) {
        for (const QString& picture : picturesOf(folder))
            sources.push_back({picture, false});
    }
    for (const Source& source : sources) {
        const std::optional<FileStamp> stamp = fileStamp(source.path);
        if (!stamp)
            continue;
        // The letter keeps a file's tag picture apart from the same path taken as a picture file.
        const QString id = (source.inTag ? u't' : u'f') + source.path;
        auto known = sources_.find(id);
        QByteArray bytes;
        // New or changed since: read and hash again. Clearing the table invalidates known, which
        // is why it is set anew from insert.
        if (known == sources_.end() || !(known->stamp == *stamp)) {
            bytes = bytesOf(source);
            if (sources_.size() >= kMostKept)
                sources_.clear();
            known = sources_.insert(
                id, {*stamp, bytes.isEmpty() ? QString() : CoverDiskCache::hashOf(bytes), false});
        }
        if (known->hash.isEmpty())
            continue;
        CoverFound found{known->hash, {}, {}, source.path};
        // Reads the source at most once per pass, and only when needed: bytes are already there if
        // it was just hashed, and a size found in the disk cache needs none unless the file is
        // wanted.
        const auto read = [&]() -> const QByteArray& {
            if (bytes.isEmpty())
                bytes = bytesOf(source);
            return bytes;
        };
        if (ask.side > 0)
            found.image = cache_.scaled(found.hash, ask.side, ask.blurred);
        if (ask.side == 0) {
            // Only looked for (what media controls are pointed to): its
            // header is read, no decoder loaded while nothing shows it.
            if (!known->checked && !readPictureHeader(read())) {
                known->hash.clear(); // not a picture: the next source
                continue;
            }
        } else if (found.image.isNull()) {
            found.image = imageOf(read(), ask);
            if (found.image.isNull()) {
                known->hash.clear(); // not a picture it can read: the next source
                continue;
            }
            cache_.keepScaled(found.hash, ask.side, ask.blurred, found.image);
        }
        // Spares later side 0 asks the header test until the source's stamp changes, which
        // replaces the entry with checked false.
        known->checked = true;
        if (ask.wantFile)
            found.file = cache_.pictureFile(found.hash, read());
        return found;
    }
    return {};
}
