// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OnlineLyrics.h"

#include <QString>

#include <optional>

// Lyrics found for tracks, kept in the user's cache folder: one .lrc a
// track, named by its artist, title and length so that the same track finds
// it again from any folder; and a mark for a track the server had nothing
// for, which keeps it from being asked again for a week.
class LyricsCache
{
public:
    // $XDG_CACHE_HOME/orvel/lyrics
    static QString defaultFolder();
    explicit LyricsCache(const QString& folder = defaultFolder()) : folder_(folder) {}

    QString folder() const { return folder_; }
    // Where the lyrics of the track are kept (whether or not they are).
    QString lyricsPath(const LyricsQuery& track) const;
    // The kept lyrics text, when there is one that can be read.
    std::optional<QString> lyrics(const LyricsQuery& track) const;
    // Keeps text (UTF-8, written atomically); false with *error when it cannot.
    void dropLyrics(const LyricsQuery& track) const;
    bool storeLyrics(const LyricsQuery& track, const QString& text, QString* error) const;
    // Replaces the kept lyrics file with bytes as they are (a timing fixed).
    bool rewriteLyrics(const LyricsQuery& track, const QByteArray& bytes, QString* error) const
    {
        return store(lyricsPath(track), bytes, error);
    }
    // What the server said instead of timed lyrics: nothing, only plain
    // lyrics (both asked again after a week), or instrumental (kept).
    // chosen: the mark of a record the user chose, which does not age.
    std::optional<OnlineLyrics::Kind> mark(const LyricsQuery& track, bool chosen = false) const;
    // plain: the unsynchronized lyrics the server had, kept with the mark
    // for the user to time.
    void storeMark(const LyricsQuery& track, OnlineLyrics::Kind kind,
                   const QString& plain = QString()) const;
    QString plainLyrics(const LyricsQuery& track) const;
    // Lyrics the user timed, kept here because the track's folder could not
    // take them: they come before a lyrics file beside the track.
    bool storeRetimed(const LyricsQuery& track, const QString& text, QString* error) const;
    bool isRetimed(const LyricsQuery& track) const;
    void dropRetimed(const LyricsQuery& track) const;
    // A lyrics file's bytes as they were before a save replaced them, kept
    // to be restored: the last file replaced, and the file as it was before
    // Orvel first replaced it, which later saves never touch (until the user
    // has it back, or drops it).
    enum class KeptCopy { Last, First };
    bool storeBackup(const QString& path, const QByteArray& bytes, QString* error) const;
    std::optional<QByteArray> backup(const QString& path, KeptCopy which = KeptCopy::Last) const;
    void dropBackups(const QString& path) const;
    // Lines the user was timing when the player ended before they were
    // saved, for the timing editor to take up again.
    bool storeTimingDraft(const LyricsQuery& track, const QString& text, QString* error) const;
    QString timingDraft(const LyricsQuery& track) const;
    void dropTimingDraft(const LyricsQuery& track) const;
    // The record the user chose for a track in the search (0: "no lyrics
    // for this track"); kept until the user chooses again.
    std::optional<qint64> choice(const LyricsQuery& track) const;
    bool storeChoice(const LyricsQuery& track, qint64 record, QString* error) const;
    // The record the kept lyrics came from, as the lookup found them.
    std::optional<qint64> record(const LyricsQuery& track) const;
    void storeRecord(const LyricsQuery& track, qint64 record) const;
    // The lyrics offset for a track whose own lyrics file could not take it.
    std::optional<qint64> offset(const LyricsQuery& track) const;
    bool storeOffset(const LyricsQuery& track, qint64 ms) const;
    void dropOffset(const LyricsQuery& track) const;

private:
    QString baseName(const LyricsQuery& track) const;
    QString backupPath(const QString& path, KeptCopy which = KeptCopy::Last) const;
    // A small file of the cache, written atomically.
    bool store(const QString& path, const QByteArray& bytes, QString* error) const;

    QString folder_;
};
