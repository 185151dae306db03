// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Track.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct CatalogTrack;

// How a track's file was when the library last read it.
struct KnownFile {
    qint64 size = -1;
    qint64 modifiedNs = 0;
    quint64 inode = 0;
    qint64 lyricsModifiedNs = 0; // its lyrics file's time; 0: it had none
};

// A line of a track's lyrics, as the search finds it.
struct LibraryLyricLine {
    qint64 ms = -1; // -1: plain lyrics, no time
    QString text;
};

// What the library keeps of a track: its record, how its file was when it
// was read (so that a later start reads only what changed), and the user's
// own data, which no file holds.
struct LibraryTrack {
    Track track;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    quint64 device = 0;
    quint64 inode = 0;
    bool available = true; // its folder is there (a drive may be unplugged)
    int playCount = 0;
    qint64 lastPlayedMs = 0; // since the epoch; 0: never
    qint64 addedMs = 0;
    qint64 lyricsModifiedNs = 0;          // when its lyrics file was written; 0: none
    std::vector<LibraryLyricLine> lyrics; // as read by a scan; put stores them
};

// A track the search found, and where: the fields in the order they rank
// (Names: the words are in different fields, as in "artist title").
enum class LibraryField { Title, Artist, Album, FileName, Names, Lyrics };
struct LibrarySearchHit {
    QString key;
    LibraryField field = LibraryField::Title;
    LibraryLyricLine line; // for a lyrics match: the line that matched
};

// The library's database: SQLite through Qt SQL, in WAL mode, with a schema
// version and its migrations. Every value goes in as a bound parameter; a
// path goes in as its bytes, so that a name that is not UTF-8 comes back as
// it was. Nothing of the user's files is touched.
class LibraryStore
{
public:
    static constexpr int kSchemaVersion = 4;

    explicit LibraryStore(const QString& connectionName = QStringLiteral("library"));
    ~LibraryStore();
    LibraryStore(const LibraryStore&) = delete;
    LibraryStore& operator=(const LibraryStore&) = delete;

    enum class Opening {
        Opened,  // as it was (migrated to this version where it was older)
        Created, // there was none
        Rebuilt, // it was damaged or newer, moved aside; this one is new
        Failed,  // none could be opened or made: *message says why
    };
    // Opens the database at path, or makes it. One that is damaged
    // (truncated, not a database) or was written by a newer Orvel is moved
    // aside beside it, and *message says so and where.
    // upTo: the version to bring it to; an older one makes a database as an
    // older Orvel left it (for the migrations' tests).
    Opening open(const QString& path, QString* message, int upTo = kSchemaVersion);
    // Opens a database that another connection has opened with open()
    // already (checked, migrated): no check and no migration again, for a
    // reader on a thread that must not wait.
    bool openChecked(const QString& path, QString* message);
    QString path() const { return path_; }
    int schemaVersion() const;

    // Stores the tracks by key, each with its lyrics in place of those it
    // had: a track already there keeps its user data (play count, last
    // played, date added) and its id; a new one is added now unless it says
    // when.
    bool put(const std::vector<LibraryTrack>& tracks, QString* reason);
    bool remove(const QStringList& keys, QString* reason);
    std::vector<LibraryTrack> tracks() const;
    // What the library window lists of each track, for a catalog.
    std::vector<CatalogTrack> catalogTracks() const;
    // Each track's key and how its file was, without the rest of its record.
    QHash<QString, KnownFile> knownFiles() const;
    std::optional<LibraryTrack> trackOfKey(const QString& key) const;
    // A file moved or renamed: the track under the new key takes the old
    // one's play count, last play and date added, and the old one goes.
    bool takeUserData(const QString& fromKey, const QString& toKey, QString* reason);
    // The lines of a track's lyrics (its file, its tag's, the cached ones),
    // found by the search.
    bool setLyrics(const QString& key, const std::vector<LibraryLyricLine>& lines, QString* reason);
    // The tracks whose names or lyrics hold every word typed (letter case
    // and accents ignored, words by their start, CJK characters anywhere,
    // 周杰伦 as 周杰倫), best first: a title match before an artist's, an
    // album's, a file name's, one across the names, a lyric line's.
    std::vector<LibrarySearchHit> search(const QString& typed, int limit = 200) const;
    // Counts a play of the track at the moment given.
    bool notePlayed(const QString& key, qint64 atMs, QString* reason);

    // A copy of the whole database beside it (path + ".backup"), written
    // whole before it replaces the last one.
    bool backUp(QString* reason);
    QString backupPath() const { return path_ + QStringLiteral(".backup"); }
    // The user's data of the tracks both hold, taken from a backup (after
    // a damaged database was rebuilt from the folders).
    bool takeUserDataFrom(const QString& backup, QString* reason);

private:
    bool openFile(const QString& path, QString* reason);
    bool migrate(int upTo, QString* reason);
    // Takes a track out of the search.
    bool dropSearchOf(qint64 id, QString* reason);
    void close();

    QString connection_;
    QString path_;
};
