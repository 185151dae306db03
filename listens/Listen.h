// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

struct Track;

// A track shorter than this is no listen.
constexpr qint64 kShortestListenMs = 30000;

// One listen as ListenBrainz takes it: what was heard, and when it began
// (seconds since 1970; 0 for what plays now). Never where the file is.
struct Listen {
    qint64 listenedAt = 0;
    QString artist;
    QString title;
    QString album;
    qint64 durationMs = 0;
    int trackNumber = 0;
    // MusicBrainz ids the tag carries; empty where it carries none.
    QString recordingMbid;
    QString releaseMbid;
    QStringList artistMbids;

    bool operator==(const Listen&) const = default;
};

// The MusicBrainz ids of a file's tag (ID3v2 TXXX / UFID, Vorbis comments,
// MP4 freeform items, APEv2): MUSICBRAINZ_TRACKID, _ALBUMID, _ARTISTID.
struct MusicBrainzIds {
    QString recording;
    QString release;
    QStringList artists;
};
MusicBrainzIds readMusicBrainzIds(const QString& path);

// The listen a track makes, begun at listenedAt; none, with *skipped
// saying why, when it has no artist or no title to name it by.
std::optional<Listen> listenOf(const Track& track, const MusicBrainzIds& ids, qint64 listenedAt,
                               QString* skipped);

// An item of submit-listens' payload: listened_at (left out at 0) and
// track_metadata with its additional_info.
QJsonObject listenPayload(const Listen& listen);
// Read back from a payload item; none when it names no artist or title.
std::optional<Listen> listenFromPayload(const QJsonObject& item);
