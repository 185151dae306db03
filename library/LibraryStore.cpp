// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibraryStore.h"

#include "LibraryCatalog.h"
#include "SearchText.h"
#include "base/LocalPath.h"
#include "base/PathText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace
{
// Keeps the library in one SQLite file, reached through a named Qt connection: the tracks with the
// user's play data beside them, and the full-text tables the search looks in. open checks the
// file, moves one it cannot use aside and runs the migration steps it lacks; the later calls look
// the connection up by its name. A track's key is split into path bytes and a place, the pair its
// row is found by. put and setLyrics change a track and its search rows in one transaction, so
// both are stored or neither. backUp writes a copy beside the library, and takeUserDataFrom brings
// play data back from such a copy.
QString words(const char* text)
{
    return QCoreApplication::translate("LibraryStore", text);
}

// The v1 tracks table, with the user's own data beside their record.
const char* const kTracksTable =
    "CREATE TABLE tracks ("
    " id INTEGER PRIMARY KEY,"
    " path BLOB NOT NULL,"
    " place INTEGER NOT NULL DEFAULT 0,"
    " first_frame INTEGER NOT NULL DEFAULT 0,"
    " end_frame INTEGER NOT NULL DEFAULT -1,"
    " units INTEGER NOT NULL DEFAULT 0,"
    " from_sheet INTEGER NOT NULL DEFAULT 0,"
    " size INTEGER NOT NULL DEFAULT -1,"
    " modified_ns INTEGER NOT NULL DEFAULT 0,"
    " device INTEGER NOT NULL DEFAULT 0,"
    " inode INTEGER NOT NULL DEFAULT 0,"
    " available INTEGER NOT NULL DEFAULT 1,"
    " title TEXT, tag_title TEXT, artist TEXT, album_artist TEXT, album TEXT, genre TEXT,"
    " number INTEGER NOT NULL DEFAULT 0,"
    " disc INTEGER NOT NULL DEFAULT 0,"
    " year INTEGER NOT NULL DEFAULT 0,"
    " length_ms INTEGER NOT NULL DEFAULT -1,"
    " track_gain REAL, track_peak REAL, album_gain REAL, album_peak REAL,"
    " lyrics_files BLOB,"
    " play_count INTEGER NOT NULL DEFAULT 0,"
    " last_played INTEGER NOT NULL DEFAULT 0,"
    " added INTEGER NOT NULL DEFAULT 0,"
    " UNIQUE (path, place))";

// What the search looks in, as indexedText writes it: the names (a row a
// track, by its id) and the lyric lines (a row a line). Words of one and
// two letters have prefix indexes of their own, so that the first keys
// typed are looked up, not scanned.
const char* const kSearchTables[] = {
    "CREATE VIRTUAL TABLE names USING fts5(title, artist, album, file,"
    " tokenize='unicode61 remove_diacritics 0', prefix='1 2')",
    "CREATE TABLE lyric_lines (id INTEGER PRIMARY KEY, track INTEGER NOT NULL,"
    " ms INTEGER NOT NULL, text TEXT NOT NULL)",
    "CREATE INDEX lyric_lines_by_track ON lyric_lines (track)",
    "CREATE VIRTUAL TABLE lyric_words USING fts5(text,"
    " tokenize='unicode61 remove_diacritics 0', prefix='1 2')",
};

// Declared ahead because the migration steps below already use them.
bool runText(const QSqlDatabase& database, const QString& text, QString* reason);
bool indexNames(const QSqlDatabase& database, qint64 id, const Track& track, QString* reason);
bool storeLyrics(const QSqlDatabase& database, qint64 track,
                 const std::vector<LibraryLyricLine>& lines, QString* reason);

// Each step takes the schema from its place in the list to the next version.
using Migration = std::function<bool(QSqlDatabase&, QString*)>;
// The step at index n leads from version n to n + 1, and migrate indexes the list up to upTo - 1,
// so it needs at least as many steps as the schema version. A new step goes at the end: a database
// already past an older step does not run it again, so a change made there would not reach it.
const std::vector<Migration>& migrations()
{
    static const std::vector<Migration> steps = {
        // 0 to 1: the tracks.
        [](QSqlDatabase& database, QString* reason) {
            // The table must stay as version 1 had it. A new database runs the later steps as
            // well, and a column added to the text above would make their ALTER TABLE fail on a
            // duplicate name.
            return runText(database, QString::fromLatin1(kTracksTable), reason) &&
                   runText(database,
                           QStringLiteral("CREATE INDEX tracks_by_file ON tracks (inode, size)"),
                           reason);
        },
        // 1 to 2: the search, filled from the tracks there are.
        [](QSqlDatabase& database, QString* reason) {
            for (const char* statement : kSearchTables) {
                if (!runText(database, QString::fromLatin1(statement), reason))
                    return false;
            }
            // Only the names are filled here. The lyric tables start empty and get their lines
            // when a track is put or its lyrics are set.
            QSqlQuery rows(database);
            if (!rows.exec(QStringLiteral("SELECT id, path, title, tag_title, artist, "
                                          "album_artist, album FROM tracks"))) {
                *reason = rows.lastError().text();
                return false;
            }
            while (rows.next()) {
                // Built by hand from version 1 columns, not by trackFrom: kColumns names
                // lyrics_modified_ns and has_picture, which the table does not have until the next
                // two steps have run.
                Track track;
                track.span.path = pathFromBytes(rows.value(1).toByteArray());
                track.title = rows.value(2).toString();
                track.tagTitle = rows.value(3).toString();
                track.artist = rows.value(4).toString();
                track.albumArtist = rows.value(5).toString();
                track.album = rows.value(6).toString();
                if (!indexNames(database, rows.value(0).toLongLong(), track, reason))
                    return false;
            }
            return true;
        },
        // 2 to 3: when the track's lyrics file was written, so that a lyrics
        // file edited beside an unchanged track is read again (0: none).
        [](QSqlDatabase& database, QString* reason) {
            // Tracks already stored get 0. At the next scan a track without a lyrics file compares
            // 0 with 0 and is left alone, while one that has such a file differs and is read once
            // more.
            return runText(database,
                           QStringLiteral("ALTER TABLE tracks ADD COLUMN lyrics_modified_ns "
                                          "INTEGER NOT NULL DEFAULT 0"),
                           reason);
        },
        // 3 to 4: whether the track's tag carries a picture (NULL: not
        // known yet, its tag is looked at when its cover is shown).
        [](QSqlDatabase& database, QString* reason) {
            return runText(database,
                           QStringLiteral("ALTER TABLE tracks ADD COLUMN has_picture INTEGER"),
                           reason);
        },
    };
    return steps;
}

// A key (see Track::key) as the table holds it: the file's bytes and the
// track's place in its cue sheet (0: the whole file).
std::pair<QByteArray, int> keyParts(const QString& key)
{
    // The path has to be bound as bytes. SQLite holds no text equal to a blob, so a QString bound
    // in its place would match no row.
    const TrackKeyParts parts = trackKeyParts(key);
    return {pathBytes(parts.path), parts.place};
}

QVariant optionalValue(const std::optional<double>& value)
{
    // A missing value is bound as a typed NULL and not as 0, which is a gain a track can really
    // have.
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Double));
}

std::optional<double> optionalFrom(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
}

// A path cannot hold a zero byte, so it parts the names without any escaping: "a.lrc" and "b.lrc"
// become the bytes of both with one zero between them.
QByteArray joinedPaths(const QStringList& paths)
{
    QByteArrayList bytes;
    for (const QString& path : paths)
        bytes << pathBytes(path);
    return bytes.join('\0');
}

QStringList splitPaths(const QByteArray& joined)
{
    QStringList paths;
    // Splitting empty bytes gives one empty piece, which would come back as a list holding an
    // empty path instead of an empty list.
    if (joined.isEmpty())
        return paths;
    for (const QByteArray& bytes : joined.split('\0'))
        paths << pathFromBytes(bytes);
    return paths;
}

// Three states in one column: NULL for not known, 1 for a picture, 0 for none. tagPictureFrom
// reads them back the same way.
QVariant tagPictureValue(TagPicture picture)
{
    return picture == TagPicture::Unknown ? QVariant(QMetaType(QMetaType::Int))
                                          : QVariant(picture == TagPicture::Present);
}

TagPicture tagPictureFrom(const QVariant& value)
{
    if (value.isNull())
        return TagPicture::Unknown;
    return value.toBool() ? TagPicture::Present : TagPicture::None;
}

// The order is shared by three places: trackFrom reads by these positions, put lists its values in
// the same order, and put's row of question marks counts the same 31 names. A new column goes at
// the end and into all of them, and into put's update list if a new scan should overwrite it.
const char* const kColumns =
    "path, place, first_frame, end_frame, units, from_sheet, size, modified_ns, device, inode,"
    " available, title, tag_title, artist, album_artist, album, genre, number, disc, year,"
    " length_ms, track_gain, track_peak, album_gain, album_peak, lyrics_files, play_count,"
    " last_played, added, lyrics_modified_ns, has_picture";

// The row must come from a SELECT of kColumns, since the values are taken by position. The lyric
// lines are not part of it, so stored.lyrics stays empty; a track read here and handed to put as
// it is would lose the lines it has in the database.
LibraryTrack trackFrom(const QSqlQuery& row)
{
    LibraryTrack stored;
    Track& track = stored.track;
    const QString path = pathFromBytes(row.value(0).toByteArray());
    const int place = row.value(1).toInt();
    track.span =
        FileSpan{path, row.value(2).toLongLong(), row.value(3).toLongLong(), row.value(4).toInt()};
    track.key = trackKey(path, place);
    track.fromCueSheet = row.value(5).toBool();
    stored.size = row.value(6).toLongLong();
    stored.modifiedNs = row.value(7).toLongLong();
    stored.device = row.value(8).toULongLong();
    stored.inode = row.value(9).toULongLong();
    stored.available = row.value(10).toBool();
    track.title = row.value(11).toString();
    track.tagTitle = row.value(12).toString();
    track.artist = row.value(13).toString();
    track.albumArtist = row.value(14).toString();
    track.album = row.value(15).toString();
    track.genre = row.value(16).toString();
    track.number = row.value(17).toInt();
    track.disc = row.value(18).toInt();
    track.year = row.value(19).toInt();
    track.lengthMs = row.value(20).toLongLong();
    track.loudness = {optionalFrom(row.value(21)), optionalFrom(row.value(22)),
                      optionalFrom(row.value(23)), optionalFrom(row.value(24))};
    track.lyricsFiles = splitPaths(row.value(25).toByteArray());
    track.tagsRead = true;
    stored.playCount = row.value(26).toInt();
    stored.lastPlayedMs = row.value(27).toLongLong();
    stored.addedMs = row.value(28).toLongLong();
    stored.lyricsModifiedNs = row.value(29).toLongLong();
    track.tagPicture = tagPictureFrom(row.value(30));
    return stored;
}

// For a prepared query with its values bound. On success reason is left as it was, which lets
// callers tell an SQL error from a row that is not there; it may be null where nobody asks.
bool run(QSqlQuery& query, QString* reason)
{
    if (query.exec())
        return true;
    if (reason)
        *reason = query.lastError().text();
    return false;
}

bool runText(const QSqlDatabase& database, const QString& text, QString* reason)
{
    QSqlQuery query(database);
    if (query.exec(text))
        return true;
    if (reason)
        *reason = query.lastError().text();
    return false;
}

// Whether the file at path is a database this version can read; false with
// *why when it is damaged or newer.
bool isSound(const QSqlDatabase& database, QString* why)
{
    // A sound file answers with the one row "ok". When the statement itself fails, the reason is
    // the SQL error; otherwise it is the first trouble the check lists.
    QSqlQuery check(database);
    if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next() ||
        check.value(0).toString() != QLatin1String("ok")) {
        *why = check.lastError().text().isEmpty() ? check.value(0).toString()
                                                  : check.lastError().text();
        return false;
    }
    QSqlQuery version(database);
    if (!version.exec(QStringLiteral("PRAGMA user_version")) || !version.next()) {
        *why = version.lastError().text();
        return false;
    }
    // A newer schema counts as not sound, so open moves that file aside too. An older one passes,
    // as migrate brings it up.
    if (version.value(0).toInt() > LibraryStore::kSchemaVersion) {
        *why = words("it was written by a newer Orvel (its version %1, this one reads %2)")
                   .arg(version.value(0).toInt())
                   .arg(LibraryStore::kSchemaVersion);
        return false;
    }
    return true;
}
bool indexNames(const QSqlDatabase& database, qint64 id, const Track& track, QString* reason)
{
    // Deleting a row that is not there is no error, so the same pair of statements serves a new
    // track and one indexed before. The rowid is the track's id, which is what search joins on.
    QSqlQuery drop(database);
    drop.prepare(QStringLiteral("DELETE FROM names WHERE rowid = ?"));
    drop.bindValue(0, id);
    QSqlQuery put(database);
    put.prepare(QStringLiteral(
        "INSERT INTO names (rowid, title, artist, album, file) VALUES (?, ?, ?, ?, ?)"));
    put.bindValue(0, id);
    put.bindValue(1, indexedText(track.listTitle()));
    // Both names go into one column, so that a search in the artist field finds a track by its
    // album artist as well.
    put.bindValue(2, indexedText(track.artist + u'\n' + track.albumArtist));
    put.bindValue(3, indexedText(track.album));
    // The name without its extension: "m" should not find every .mp3.
    put.bindValue(4, indexedText(readablePath(stripExtension(fileNamePart(track.span.path)))));
    return run(drop, reason) && run(put, reason);
}

// A track's lyric lines in place of those it had (a line of only blanks is
// no line), each line in the search.
bool storeLyrics(const QSqlDatabase& database, qint64 track,
                 const std::vector<LibraryLyricLine>& lines, QString* reason)
{
    // The words go first: their rows are found through lyric_lines, and once those lines were
    // deleted nothing would lead to them. The caller holds the transaction, so a fault halfway
    // takes the old lines back.
    for (const char* statement :
         {"DELETE FROM lyric_words WHERE rowid IN (SELECT id FROM lyric_lines WHERE track = ?)",
          "DELETE FROM lyric_lines WHERE track = ?"}) {
        QSqlQuery drop(database);
        drop.prepare(QString::fromLatin1(statement));
        drop.bindValue(0, track);
        if (!run(drop, reason))
            return false;
    }
    QSqlQuery line(database);
    line.prepare(QStringLiteral("INSERT INTO lyric_lines (track, ms, text) VALUES (?, ?, ?)"));
    QSqlQuery words(database);
    words.prepare(QStringLiteral("INSERT INTO lyric_words (rowid, text) VALUES (?, ?)"));
    for (const LibraryLyricLine& each : lines) {
        if (each.text.trimmed().isEmpty())
            continue;
        line.bindValue(0, track);
        line.bindValue(1, each.ms);
        line.bindValue(2, each.text);
        if (!run(line, reason))
            return false;
        // The word row takes the id of the line just inserted, the link by which search gets from
        // a match to its line. lyric_lines keeps the text as it was for showing, while lyric_words
        // gets the form made for matching.
        words.bindValue(0, line.lastInsertId());
        words.bindValue(1, indexedText(each.text));
        if (!run(words, reason))
            return false;
    }
    return true;
}

} // namespace

// Only the name is kept; openFile makes the connection. Stores alive at the same time need names
// of their own, since close removes whatever connection bears the name.
LibraryStore::LibraryStore(const QString& connectionName) : connection_(connectionName) {}

LibraryStore::~LibraryStore()
{
    close();
}

void LibraryStore::close()
{
    // Nothing is registered before the first open or after an earlier close, so closing twice does
    // no harm.
    if (!QSqlDatabase::contains(connection_))
        return;
    {
        // In a scope of its own: Qt wants no QSqlDatabase object left on a connection when it is
        // removed. The false keeps the lookup from opening the file again.
        QSqlDatabase database = QSqlDatabase::database(connection_, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

bool LibraryStore::openFile(const QString& path, QString* reason)
{
    // The name must be free before it is added again, so a store can be opened on another path
    // without closing it first.
    close();
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    database.setDatabaseName(path);
    // After a failure the connection stays registered, closed, until the next close.
    if (!database.open()) {
        *reason = database.lastError().text();
        return false;
    }
    return true;
}

bool LibraryStore::openChecked(const QString& path, QString* message)
{
    path_ = path;
    QString reason;
    if (openFile(path, &reason))
        return true;
    *message = words("The library \"%1\" cannot be opened: %2").arg(path, reason);
    return false;
}

// Opened is a file that was there, Created a new one, Rebuilt a new one in place of a file moved
// aside, and Failed means the store cannot be used. The message is written only for the last two.
// upTo is the schema version to migrate to, and the steps beyond it are not run.
LibraryStore::Opening LibraryStore::open(const QString& path, QString* message, int upTo)
{
    path_ = path;
    QString reason;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *message = words("The library cannot be kept: the folder \"%1\" cannot be made")
                       .arg(QFileInfo(path).absolutePath());
        return Opening::Failed;
    }
    // Asked before opening, because SQLite makes a missing file and the answer would then be yes
    // each time.
    const bool existed = QFileInfo::exists(path);
    if (!openFile(path, &reason)) {
        *message = words("The library \"%1\" cannot be opened: %2").arg(path, reason);
        return Opening::Failed;
    }
    Opening opening = existed ? Opening::Opened : Opening::Created;
    QString why;
    if (existed && !isSound(QSqlDatabase::database(connection_), &why)) {
        // Moved aside, never deleted: what it holds may still be saved by hand.
        close();
        // The time in the name, down to the second, keeps files moved aside earlier from standing
        // in the way.
        const QString aside =
            path + QStringLiteral(".damaged-") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        // The -wal file may hold committed changes that are not in the main file yet, so it has to
        // go along for the copy to be whole. Left behind, it would lie beside the new database
        // under that one's name.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            if (QFileInfo::exists(path + suffix) && !QFile::rename(path + suffix, aside + suffix)) {
                *message = words("The library \"%1\" is damaged (%2) and cannot be moved aside")
                               .arg(path, why);
                return Opening::Failed;
            }
        }
        // The path is free now, so this makes an empty database. Its version is 0, and migrate
        // below runs the steps from the first.
        if (!openFile(path, &reason)) {
            *message = words("The library \"%1\" cannot be made again: %2").arg(path, reason);
            return Opening::Failed;
        }
        *message = words("The library was damaged (%1): it was moved aside to \"%2\" and is "
                         "built again from the library folders")
                       .arg(why, aside);
        opening = Opening::Rebuilt;
    }
    const QSqlDatabase database = QSqlDatabase::database(connection_);
    if (!runText(database, QStringLiteral("PRAGMA journal_mode=WAL"), &reason) ||
        !runText(database, QStringLiteral("PRAGMA foreign_keys=ON"), &reason) ||
        !migrate(upTo, &reason)) {
        *message = words("The library \"%1\" cannot be used: %2").arg(path, reason);
        // A failed store is left without a connection, so that nothing goes on with a
        // half-prepared database.
        close();
        return Opening::Failed;
    }
    return opening;
}

int LibraryStore::schemaVersion() const
{
    // A new database answers 0, so -1 is free to say that the version could not be read.
    QSqlQuery version(QSqlDatabase::database(connection_));
    return version.exec(QStringLiteral("PRAGMA user_version")) && version.next()
               ? version.value(0).toInt()
               : -1;
}

bool LibraryStore::migrate(int upTo, QString* reason)
{
    const int from = schemaVersion();
    if (from < 0) {
        *reason = words("its version cannot be read");
        return false;
    }
    // Nothing to do for a database already at or beyond the version asked for; a schema is not
    // taken back.
    if (from >= upTo)
        return true;
    // A copy first: the user's own data must survive a migration that fails.
    if (from > 0 && !backUp(reason))
        return false;
    QSqlDatabase database = QSqlDatabase::database(connection_);
    // Each step has a transaction of its own, together with its version number. From 2 to 4, the
    // steps at index 2 and 3 run; if the second fails, the first stays and the database says 3, so
    // the next open goes on from there. This works because SQLite rolls back schema changes and
    // user_version like any other write.
    for (int version = from; version < upTo; ++version) {
        if (!database.transaction()) {
            *reason = database.lastError().text();
            return false;
        }
        bool done = migrations()[size_t(version)](database, reason);
        // PRAGMA takes no bound value: the version is a number of ours.
        done = done &&
               runText(database, QStringLiteral("PRAGMA user_version=%1").arg(version + 1), reason);
        if (!done || !database.commit()) {
            // A step that failed has given its reason already; only a failed commit still has to
            // be asked for one.
            if (done)
                *reason = database.lastError().text();
            database.rollback();
            return false;
        }
    }
    return true;
}

// The whole batch is stored or none of it: the first track that fails rolls back those before it.
bool LibraryStore::put(const std::vector<LibraryTrack>& tracks, QString* reason)
{
    QSqlDatabase database = QSqlDatabase::database(connection_);
    if (!database.transaction()) {
        *reason = database.lastError().text();
        return false;
    }
    QSqlQuery query(database);
    // A track stored before keeps its id and the user's data.
    query.prepare(
        QStringLiteral("INSERT INTO tracks (%1) VALUES (%2) "
                       "ON CONFLICT (path, place) DO UPDATE SET "
                       "first_frame = excluded.first_frame, end_frame = excluded.end_frame,"
                       " units = excluded.units, from_sheet = excluded.from_sheet,"
                       " size = excluded.size, modified_ns = excluded.modified_ns,"
                       " device = excluded.device, inode = excluded.inode,"
                       " available = excluded.available, title = excluded.title,"
                       " tag_title = excluded.tag_title, artist = excluded.artist,"
                       " album_artist = excluded.album_artist, album = excluded.album,"
                       " genre = excluded.genre, number = excluded.number,"
                       " disc = excluded.disc, year = excluded.year,"
                       " length_ms = excluded.length_ms, track_gain = excluded.track_gain,"
                       " track_peak = excluded.track_peak, album_gain = excluded.album_gain,"
                       " album_peak = excluded.album_peak,"
                       " lyrics_files = excluded.lyrics_files,"
                       " lyrics_modified_ns = excluded.lyrics_modified_ns,"
                       " has_picture = excluded.has_picture")
            .arg(QString::fromLatin1(kColumns), QStringList(31, QStringLiteral("?")).join(u',')));
    // One time for the whole batch, so that tracks stored together have the same added time.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const LibraryTrack& stored : tracks) {
        const Track& track = stored.track;
        const auto [path, place] = keyParts(track.key);
        // In the order of kColumns, one value for each of its names. The play count, last play and
        // added time count only for a new row, since the update list above leaves them out.
        const QVariantList values = {
            path,
            place,
            track.span.firstFrame,
            track.span.endFrame,
            track.span.unitsPerSecond,
            track.fromCueSheet,
            stored.size,
            stored.modifiedNs,
            qulonglong(stored.device),
            qulonglong(stored.inode),
            stored.available,
            track.title,
            track.tagTitle,
            track.artist,
            track.albumArtist,
            track.album,
            track.genre,
            track.number,
            track.disc,
            track.year,
            track.lengthMs,
            optionalValue(track.loudness.trackGain),
            optionalValue(track.loudness.trackPeak),
            optionalValue(track.loudness.albumGain),
            optionalValue(track.loudness.albumPeak),
            joinedPaths(track.lyricsFiles),
            stored.playCount,
            stored.lastPlayedMs,
            stored.addedMs ? stored.addedMs : now,
            stored.lyricsModifiedNs,
            tagPictureValue(track.tagPicture),
        };
        // The statement is prepared once and bound anew for each track, so every position must be
        // set each time or it would keep the previous track's value.
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values[i]);
        // The id is looked up by key and not taken from the last insert, which SQLite does not
        // move when the conflict turns the insert into an update.
        QSqlQuery id(database);
        id.prepare(QStringLiteral("SELECT id FROM tracks WHERE path = ? AND place = ?"));
        id.bindValue(0, path);
        id.bindValue(1, place);
        // The order matters: the row must be written before its id can be read, and the search
        // rows need that id. The lyrics replace those stored, so a track that comes with none
        // loses its old lines.
        if (!run(query, reason) || !run(id, reason) || !id.next() ||
            !indexNames(database, id.value(0).toLongLong(), track, reason) ||
            !storeLyrics(database, id.value(0).toLongLong(), stored.lyrics, reason)) {
            database.rollback();
            return false;
        }
    }
    if (!database.commit()) {
        *reason = database.lastError().text();
        database.rollback();
        return false;
    }
    return true;
}

bool LibraryStore::remove(const QStringList& keys, QString* reason)
{
    QSqlDatabase database = QSqlDatabase::database(connection_);
    if (!database.transaction()) {
        *reason = database.lastError().text();
        return false;
    }
    QSqlQuery query(database);
    // RETURNING hands back the id of the deleted row, the only link to its search rows. A key that
    // is not in the table returns no row and is no error.
    query.prepare(QStringLiteral("DELETE FROM tracks WHERE path = ? AND place = ? RETURNING id"));
    for (const QString& key : keys) {
        const auto [path, place] = keyParts(key);
        query.bindValue(0, path);
        query.bindValue(1, place);
        if (!run(query, reason)) {
            database.rollback();
            return false;
        }
        while (query.next()) {
            const qint64 id = query.value(0).toLongLong();
            // Inside the same transaction as the delete. Qt gives no foreign key help here, as the
            // search tables declare none, so their rows have to be dropped by hand.
            if (!dropSearchOf(id, reason)) {
                database.rollback();
                return false;
            }
        }
    }
    if (!database.commit()) {
        *reason = database.lastError().text();
        return false;
    }
    return true;
}

// A query that fails gives an empty list, just as an empty library does.
std::vector<LibraryTrack> LibraryStore::tracks() const
{
    std::vector<LibraryTrack> found;
    QSqlQuery query(QSqlDatabase::database(connection_));
    // Rows are read once from first to last, which spares Qt from keeping those already passed in
    // memory.
    query.setForwardOnly(true);
    if (!query.exec(
            QStringLiteral("SELECT %1 FROM tracks ORDER BY id").arg(QString::fromLatin1(kColumns))))
        return found;
    while (query.next())
        found.push_back(trackFrom(query));
    return found;
}

std::vector<CatalogTrack> LibraryStore::catalogTracks() const
{
    std::vector<CatalogTrack> found;
    QSqlQuery query(QSqlDatabase::database(connection_));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT path, place, title, tag_title, artist, album_artist, album, disc, number, year,"
            " length_ms, play_count, last_played, added, has_picture FROM tracks ORDER BY id")))
        return found;
    // An album's twenty tracks name one artist and one album: each name is
    // kept once, shared by every track that has it.
    QSet<QString> names;
    // Copies of a QString share one buffer, so handing out the copy in the set lets go of the text
    // just read from the row. With twenty tracks of one album, the first puts its name in and the
    // other nineteen get that same buffer.
    const auto shared = [&names](QString text) {
        if (text.isEmpty())
            return text;
        const auto kept = names.constFind(text);
        if (kept != names.constEnd())
            return *kept;
        names.insert(text);
        return text;
    };
    while (query.next()) {
        // The positions below follow this query's own shorter list, not kColumns.
        CatalogTrack track;
        track.key = trackKey(pathFromBytes(query.value(0).toByteArray()), query.value(1).toInt());
        const QString tagTitle = query.value(3).toString();
        // The title from the tag goes before the other one, which stands in when the tag has none.
        track.title = tagTitle.isEmpty() ? query.value(2).toString() : tagTitle;
        track.artist = shared(query.value(4).toString());
        track.albumArtist = shared(query.value(5).toString());
        track.album = shared(query.value(6).toString());
        track.disc = query.value(7).toInt();
        track.number = query.value(8).toInt();
        track.year = query.value(9).toInt();
        track.lengthMs = query.value(10).toLongLong();
        track.playCount = query.value(11).toInt();
        track.lastPlayedMs = query.value(12).toLongLong();
        track.addedMs = query.value(13).toLongLong();
        track.tagPicture = tagPictureFrom(query.value(14));
        found.push_back(std::move(track));
    }
    // Growing leaves the vector with room to spare; it is given back, as nothing more is added.
    found.shrink_to_fit();
    return found;
}

// What a scan compares the disk with. A query that fails gives an empty table, and the scan then
// takes each file for a new one and reads it.
QHash<QString, KnownFile> LibraryStore::knownFiles() const
{
    QHash<QString, KnownFile> known;
    QSqlQuery query(QSqlDatabase::database(connection_));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT path, place, size, modified_ns, inode, lyrics_modified_ns FROM tracks")))
        return known;
    while (query.next()) {
        // The values follow the order of KnownFile's fields: size, time, inode, and the lyrics
        // file's time.
        known.insert(trackKey(pathFromBytes(query.value(0).toByteArray()), query.value(1).toInt()),
                     {query.value(2).toLongLong(), query.value(3).toLongLong(),
                      query.value(4).toULongLong(), query.value(5).toLongLong()});
    }
    return known;
}

std::optional<LibraryTrack> LibraryStore::trackOfKey(const QString& key) const
{
    QSqlQuery query(QSqlDatabase::database(connection_));
    query.prepare(QStringLiteral("SELECT %1 FROM tracks WHERE path = ? AND place = ?")
                      .arg(QString::fromLatin1(kColumns)));
    const auto [path, place] = keyParts(key);
    query.bindValue(0, path);
    query.bindValue(1, place);
    // A key that is not stored and a query that fails both come back as nothing.
    if (!query.exec() || !query.next())
        return std::nullopt;
    return trackFrom(query);
}

// For a file found under another name: toKey's track takes the play count, last play and added
// time of fromKey's, whose row is then deleted. The new track must be stored before this is
// called, since the update fills a row and does not make one, while the old row is deleted either
// way.
bool LibraryStore::takeUserData(const QString& fromKey, const QString& toKey, QString* reason)
{
    QSqlDatabase database = QSqlDatabase::database(connection_);
    if (!database.transaction()) {
        *reason = database.lastError().text();
        return false;
    }
    const auto [fromPath, fromPlace] = keyParts(fromKey);
    const auto [toPath, toPlace] = keyParts(toKey);
    QSqlQuery take(database);
    // Without the EXISTS, an unknown fromKey would make the inner SELECT yield NULLs, which these
    // NOT NULL columns refuse, and the call would fail. With it, such an update changes no row.
    take.prepare(QStringLiteral(
        "UPDATE tracks SET (play_count, last_played, added) = "
        "(SELECT play_count, last_played, added FROM tracks WHERE path = ? AND place = ?) "
        "WHERE path = ? AND place = ? AND EXISTS "
        "(SELECT 1 FROM tracks WHERE path = ? AND place = ?)"));
    // The old key is bound twice, for the inner SELECT and for the EXISTS, with the new key
    // between them.
    const QVariantList values{fromPath, fromPlace, toPath, toPlace, fromPath, fromPlace};
    for (int i = 0; i < values.size(); ++i)
        take.bindValue(i, values[i]);
    QSqlQuery drop(database);
    drop.prepare(QStringLiteral("DELETE FROM tracks WHERE path = ? AND place = ?"));
    drop.bindValue(0, fromPath);
    drop.bindValue(1, fromPlace);
    // Copy and delete are committed together, so the plays are never found under both keys or
    // under neither.
    if (!run(take, reason) || !run(drop, reason) || !database.commit()) {
        // A query that failed has written its reason, so an empty one means the commit did. The
        // caller must therefore hand in an empty reason.
        if (reason->isEmpty())
            *reason = database.lastError().text();
        database.rollback();
        return false;
    }
    return true;
}

// Begins no transaction of its own; remove calls it within one. The words go before the lines,
// because their rows are found through them.
bool LibraryStore::dropSearchOf(qint64 id, QString* reason)
{
    const QSqlDatabase database = QSqlDatabase::database(connection_);
    for (const char* statement :
         {"DELETE FROM names WHERE rowid = ?",
          "DELETE FROM lyric_words WHERE rowid IN (SELECT id FROM lyric_lines WHERE track = ?)",
          "DELETE FROM lyric_lines WHERE track = ?"}) {
        QSqlQuery drop(database);
        drop.prepare(QString::fromLatin1(statement));
        drop.bindValue(0, id);
        if (!run(drop, reason))
            return false;
    }
    return true;
}

bool LibraryStore::setLyrics(const QString& key, const std::vector<LibraryLyricLine>& lines,
                             QString* reason)
{
    QSqlDatabase database = QSqlDatabase::database(connection_);
    if (!database.transaction()) {
        *reason = database.lastError().text();
        return false;
    }
    const auto [path, place] = keyParts(key);
    QSqlQuery id(database);
    id.prepare(QStringLiteral("SELECT id FROM tracks WHERE path = ? AND place = ?"));
    id.bindValue(0, path);
    id.bindValue(1, place);
    // Unlike a play noted for an unknown key, lyrics for one are a failure, since the lines need a
    // track's id to hang on.
    bool done = run(id, reason) && id.next();
    // run writes a reason only for an SQL error, so an empty one here means that the query went
    // well and found no row. This too needs an empty reason from the caller.
    if (!done && reason->isEmpty())
        *reason = ::words("no such track");
    // The id is read only when a row was found, as the && stops before it otherwise.
    done = done && storeLyrics(database, id.value(0).toLongLong(), lines, reason);
    if (!done || !database.commit()) {
        if (done)
            *reason = database.lastError().text();
        database.rollback();
        return false;
    }
    return true;
}

std::vector<LibrarySearchHit> LibraryStore::search(const QString& typed, int limit) const
{
    std::vector<LibrarySearchHit> hits;
    // Typed text that leaves nothing to look for gives an empty query, which is answered with no
    // hits rather than put to MATCH.
    const QString matched = indexQuery(typed);
    if (matched.isEmpty() || limit <= 0)
        return hits;
    const QSqlDatabase database = QSqlDatabase::database(connection_);
    const auto keyOf = [](const QSqlQuery& row) {
        return trackKey(pathFromBytes(row.value(0).toByteArray()), row.value(1).toInt());
    };
    // Shared by the passes over the names and the one over the lyrics, so that a track shows up
    // once, at the best place it earned.
    QSet<QString> found;

    // The names, a field at a time in the order they rank, then the words
    // across the fields ("artist title"): each track once, by the best.
    static const char* const kFields[] = {"title", "artist", "album", "file", nullptr};
    // Passes 0 to 3 look in one field each and pass 4, the nullptr, in all of them together. The
    // pass number becomes the hit's LibraryField, so that enum and this list must keep the same
    // order.
    for (int field = 0; field < 5 && int(hits.size()) < limit; ++field) {
        QSqlQuery names(database);
        names.setForwardOnly(true);
        names.prepare(QStringLiteral("SELECT t.path, t.place FROM names AS n "
                                     "JOIN tracks AS t ON t.id = n.rowid "
                                     "WHERE names MATCH ? LIMIT ?"));
        // In pass 0 the filter reads {title} : (the query), which holds every word to that column.
        // In the last pass the bare query lets one word match the artist and another the title.
        names.bindValue(
            0, kFields[field]
                   ? QStringLiteral("{%1} : (%2)").arg(QLatin1String(kFields[field]), matched)
                   : matched);
        names.bindValue(1, limit);
        // A pass that fails is left out, and the others may still find something.
        if (!names.exec())
            continue;
        while (names.next() && int(hits.size()) < limit) {
            LibrarySearchHit hit;
            hit.key = keyOf(names);
            // Already found in an earlier pass, which ranks higher, so that field stands.
            if (found.contains(hit.key))
                continue;
            found.insert(hit.key);
            hit.field = LibraryField(field);
            hits.push_back(std::move(hit));
        }
    }

    // The lyric lines: a line that holds every word; a track once, by its first such line.
    QSqlQuery lines(database);
    lines.setForwardOnly(true);
    lines.prepare(QStringLiteral("SELECT t.path, t.place, l.ms, l.text FROM lyric_words AS w "
                                 "JOIN lyric_lines AS l ON l.id = w.rowid "
                                 "JOIN tracks AS t ON t.id = l.track WHERE lyric_words MATCH ? "
                                 "LIMIT ?"));
    lines.bindValue(0, matched);
    // Several lines of one song may match and count as one hit, so more rows are asked for than
    // hits are wanted: for a limit of 10, up to 40 lines.
    lines.bindValue(1, limit * 4);
    if (lines.exec()) {
        while (lines.next() && int(hits.size()) < limit) {
            LibrarySearchHit hit;
            hit.key = keyOf(lines);
            // Leaves out the song's further lines, and also tracks the names have already found.
            if (found.contains(hit.key))
                continue;
            found.insert(hit.key);
            hit.field = LibraryField::Lyrics;
            // The line as it was stored, with its time, and not the form it was indexed in.
            hit.line = {lines.value(2).toLongLong(), lines.value(3).toString()};
            hits.push_back(std::move(hit));
        }
    }
    return hits;
}

// A single statement, so it needs no transaction around it. A key that is not in the table changes
// no row and still returns true.
bool LibraryStore::notePlayed(const QString& key, qint64 atMs, QString* reason)
{
    QSqlQuery query(QSqlDatabase::database(connection_));
    query.prepare(QStringLiteral("UPDATE tracks SET play_count = play_count + 1, last_played = ? "
                                 "WHERE path = ? AND place = ?"));
    const auto [path, place] = keyParts(key);
    query.bindValue(0, atMs);
    query.bindValue(1, path);
    query.bindValue(2, place);
    return run(query, reason);
}

bool LibraryStore::backUp(QString* reason)
{
    // Written whole under another name, then put in the old one's place.
    const QString writing = backupPath() + QStringLiteral(".writing");
    // VACUUM INTO refuses a target that already has content, so what an interrupted backup left
    // behind must go first.
    QFile::remove(writing);
    QSqlQuery query(QSqlDatabase::database(connection_));
    // Writes a whole copy of the database, including changes that are still in the -wal file. It
    // cannot run inside a transaction, which is why migrate calls this before it begins one.
    query.prepare(QStringLiteral("VACUUM INTO ?"));
    query.bindValue(0, writing);
    if (!run(query, reason)) {
        QFile::remove(writing);
        return false;
    }
    // The system's rename puts the new file in the old one's place in one step, so there is a
    // whole backup at each moment. QFile::rename would refuse, as it does not replace a file that
    // exists.
    if (::rename(QFile::encodeName(writing).constData(),
                 QFile::encodeName(backupPath()).constData()) != 0) {
        *reason = QString::fromLocal8Bit(strerror(errno));
        QFile::remove(writing);
        return false;
    }
    return true;
}

// Gives the tracks stored now the play data they had in the backup. It fills only rows that are
// there, so after a rebuild the folders have to be scanned first.
bool LibraryStore::takeUserDataFrom(const QString& backup, QString* reason)
{
    QSqlDatabase database = QSqlDatabase::database(connection_);
    QSqlQuery attach(database);
    attach.prepare(QStringLiteral("ATTACH DATABASE ? AS kept"));
    attach.bindValue(0, backup);
    if (!run(attach, reason))
        return false;
    QSqlQuery take(database);
    // Tracks are matched by path and place, and those the backup does not know keep what they
    // have. All the columns used were in the table from version 1 on, so a copy made before a
    // migration serves as well.
    take.prepare(QStringLiteral("UPDATE tracks SET (play_count, last_played, added) = "
                                "(SELECT play_count, last_played, added FROM kept.tracks AS old "
                                " WHERE old.path = tracks.path AND old.place = tracks.place) "
                                "WHERE EXISTS (SELECT 1 FROM kept.tracks AS old "
                                " WHERE old.path = tracks.path AND old.place = tracks.place)"));
    const bool taken = run(take, reason);
    // Done whether or not the update went well, so that the name is free for another call. Its own
    // failure is not told, and the reason given by the update stands.
    runText(database, QStringLiteral("DETACH DATABASE kept"), nullptr);
    return taken;
}
