// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CoverDiskCache.h"
#include "base/AtomicFile.h"
#include "base/Track.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

// What a view asks of a track's cover: the picture at a size (device
// pixels), plain or blurred for a backdrop, and for the playing track the
// copy desktop media controls are pointed to.
struct CoverAsk {
    QString key;  // the track's key
    QString path; // its sound file (an album image for a cue sheet's track)
    TagPicture tagPicture = TagPicture::Unknown;
    int side = 0; // 0: the picture is only looked for (and copied when wantFile)
    bool blurred = false;
    bool wantFile = false;
};

struct CoverFound {
    QString hash; // of the picture's bytes; empty: the track has no cover
    QImage image; // at the size asked; null for side 0 or no cover
    QString file; // the copy in the cache, when wantFile
    QString from; // where the picture came from: the track's file (its tag) or a picture's
};

// Finds a track's cover, in order: the picture in its tag (when its record
// does not say there is none), a picture beside it (or beside its disc's
// folder, see coverFoldersOf), else none. A source whose bytes are no
// picture it can read is no cover: the next is tried. Each source is read
// again only once its file has changed; the scaled sizes come from the
// disk cache when kept there. Not for several threads at once.
class CoverLookup
{
public:
    explicit CoverLookup(CoverDiskCache cache) : cache_(std::move(cache)) {}
    // The folders links to a picture may lead into; see pictureBeside.
    void setMusicFolders(const QStringList& folders) { musicFolders_ = folders; }
    CoverFound find(const CoverAsk& ask);

    // A blurred cover is made from one of this size.
    static constexpr int kBlurredFrom = 96;

private:
    struct Source {
        QString path;
        bool inTag = false;
    };
    struct Known {
        FileStamp stamp;
        QString hash;         // empty: nothing there that shows
        bool checked = false; // its header (or a decode) found it a picture
    };
    struct Folder {
        qint64 modifiedNs = 0;
        QStringList pictures;
    };
    QStringList picturesOf(const QString& folder);
    QByteArray bytesOf(const Source& source) const;
    QImage imageOf(const QByteArray& bytes, const CoverAsk& ask) const;

    CoverDiskCache cache_;
    QStringList musicFolders_;
    QHash<QString, Known> sources_; // "t" or "f" and the source's path
    QHash<QString, Folder> folders_;
};
