// SPDX-License-Identifier: GPL-3.0-or-later
#include "Listen.h"

#include "base/LocalPath.h"
#include "base/Track.h"

#include <QJsonArray>

#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

namespace
{
// Turns a track and the MusicBrainz ids in its file's tag into a listen, and converts listens to
// and from JSON payload items. The ids read from the file go into listenOf, which settles the
// names or refuses the track; listenPayload then writes the result as JSON. listenFromPayload
// reads the same keys back, so a key renamed in one of the two must be renamed in the other. The
// functions keep no state between calls.
const char* const kClient = "Orvel";

// Takes only the first value of a property that may hold several; a missing key or an empty list
// gives an empty string.
QString first(const TagLib::PropertyMap& properties, const char* key)
{
    const auto found = properties.find(key);
    return found == properties.end() || found->second.isEmpty()
               ? QString()
               : QString::fromStdWString(found->second.front().toWString()).trimmed();
}
} // namespace

// A file that cannot be read gives the same empty ids as one whose tag carries none, so callers
// cannot tell the two apart.
MusicBrainzIds readMusicBrainzIds(const QString& path)
{
    MusicBrainzIds ids;
    if (!isRegularFile(path))
        return ids;
    // TagLib's property names are the same for every format's tag.
    const QByteArray name = pathBytes(path);
    // The false skips reading the audio properties, since only the tag is needed here.
    const TagLib::FileRef file(name.constData(), false);
    if (file.isNull() || !file.tag())
        return ids;
    const TagLib::PropertyMap properties = file.file()->properties();
    ids.recording = first(properties, "MUSICBRAINZ_TRACKID");
    ids.release = first(properties, "MUSICBRAINZ_ALBUMID");
    const auto artists = properties.find("MUSICBRAINZ_ARTISTID");
    if (artists != properties.end()) {
        // Several artists may come as separate values or joined by slashes in one: "a / b" gives
        // "a" and "b", in the tag's order.
        for (const TagLib::String& id : artists->second) {
            for (const QString& one : QString::fromStdWString(id.toWString()).split(u'/'))
                if (!one.trimmed().isEmpty())
                    ids.artists << one.trimmed();
        }
    }
    return ids;
}

std::optional<Listen> listenOf(const Track& track, const MusicBrainzIds& ids, qint64 listenedAt,
                               QString* skipped)
{
    Listen listen;
    listen.listenedAt = listenedAt;
    listen.artist = track.artist.trimmed();
    listen.title = track.listTitle().trimmed();
    listen.album = track.album.trimmed();
    // "Artist - Title" in a file name names a track without a tag.
    if (listen.artist.isEmpty() && !track.isCueTrack()) {
        // Splits at the first separator, so "A - B - C" gives artist "A" and title "B - C". A
        // separator at position 0 has no artist before it and is not split.
        const qsizetype dash = track.title.indexOf(QStringLiteral(" - "));
        if (dash > 0) {
            listen.artist = track.title.left(dash).trimmed();
            listen.title = track.title.mid(dash + 3).trimmed();
        }
    }
    // The artist is tested first, so a track lacking both reports "no artist". On success *skipped
    // is left as it was.
    if (listen.artist.isEmpty() || listen.title.isEmpty()) {
        if (skipped)
            *skipped =
                listen.artist.isEmpty() ? QStringLiteral("no artist") : QStringLiteral("no title");
        return std::nullopt;
    }
    // A negative length becomes 0, which listenPayload leaves out.
    listen.durationMs = qMax<qint64>(0, track.lengthMs);
    listen.trackNumber = track.number;
    // An album image's tag names no one recording of its tracks.
    listen.recordingMbid = track.isCueTrack() ? QString() : ids.recording;
    listen.releaseMbid = ids.release;
    listen.artistMbids = ids.artists;
    return listen;
}

QJsonObject listenPayload(const Listen& listen)
{
    QJsonObject info{
        {QStringLiteral("media_player"), QLatin1String(kClient)},
        {QStringLiteral("media_player_version"), QStringLiteral(ORVEL_VERSION)},
        {QStringLiteral("submission_client"), QLatin1String(kClient)},
        {QStringLiteral("submission_client_version"), QStringLiteral(ORVEL_VERSION)},
    };
    // Fields at zero or empty are left out rather than sent as values; listenFromPayload reads a
    // missing key back as the same zero or empty default.
    if (listen.durationMs > 0)
        info.insert(QStringLiteral("duration_ms"), listen.durationMs);
    if (listen.trackNumber > 0)
        info.insert(QStringLiteral("tracknumber"), listen.trackNumber);
    if (!listen.recordingMbid.isEmpty())
        info.insert(QStringLiteral("recording_mbid"), listen.recordingMbid);
    if (!listen.releaseMbid.isEmpty())
        info.insert(QStringLiteral("release_mbid"), listen.releaseMbid);
    if (!listen.artistMbids.isEmpty())
        info.insert(QStringLiteral("artist_mbids"), QJsonArray::fromStringList(listen.artistMbids));
    QJsonObject metadata{
        {QStringLiteral("artist_name"), listen.artist},
        {QStringLiteral("track_name"), listen.title},
        {QStringLiteral("additional_info"), info},
    };
    if (!listen.album.isEmpty())
        metadata.insert(QStringLiteral("release_name"), listen.album);
    QJsonObject item{{QStringLiteral("track_metadata"), metadata}};
    if (listen.listenedAt > 0)
        item.insert(QStringLiteral("listened_at"), listen.listenedAt);
    return item;
}

// Missing or mistyped values become defaults, so only the final name check rejects an item. Client
// name and version are not read back, as listenPayload writes them anew.
std::optional<Listen> listenFromPayload(const QJsonObject& item)
{
    const QJsonObject metadata = item.value(QStringLiteral("track_metadata")).toObject();
    const QJsonObject info = metadata.value(QStringLiteral("additional_info")).toObject();
    Listen listen;
    // JSON numbers are read as doubles, which hold whole numbers exactly up to 2^53, far beyond
    // times in seconds.
    listen.listenedAt = qint64(item.value(QStringLiteral("listened_at")).toDouble());
    listen.artist = metadata.value(QStringLiteral("artist_name")).toString();
    listen.title = metadata.value(QStringLiteral("track_name")).toString();
    listen.album = metadata.value(QStringLiteral("release_name")).toString();
    listen.durationMs = qint64(info.value(QStringLiteral("duration_ms")).toDouble());
    listen.trackNumber = info.value(QStringLiteral("tracknumber")).toInt();
    listen.recordingMbid = info.value(QStringLiteral("recording_mbid")).toString();
    listen.releaseMbid = info.value(QStringLiteral("release_mbid")).toString();
    for (const QJsonValue& id : info.value(QStringLiteral("artist_mbids")).toArray())
        listen.artistMbids << id.toString();
    if (listen.artist.isEmpty() || listen.title.isEmpty())
        return std::nullopt;
    return listen;
}
