// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LyricsCache.h"
#include "OnlineLyrics.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// Where a track's lyrics may come from, in the order they are looked at.
enum class LyricsSourceKind {
    TimedByUser, // lyrics the user timed that the track's folder could not take, in the cache
    FileBeside,  // the track's lyrics file: .ttml, .lrc, .txt
    UsersChoice, // the user's choice in the search: a record without times, or none
    Kept,        // the cache's copy: found online before, or the tag's with its timing fixed
    Tag,         // the track's own tag
    Server,      // the lyrics server, when online lookup is on
};

// What the sources are asked about one track.
struct LyricsAtHand {
    const LyricsCache* cache = nullptr;
    LyricsQuery query;
    QString lyricsFile; // the track's, as lyricsFileForTrack finds it (it may not exist)
    bool tagHasLyrics = false;
    bool online = false; // lookup on, and a server to ask
};

// One place lyrics come from.
class LyricsSource
{
public:
    virtual ~LyricsSource() = default;
    virtual LyricsSourceKind kind() const = 0;
    // Whether it has the track's lyrics (for the user's choice: whether the
    // user chose for it), asked cheaply: nothing is read.
    virtual bool holds(const LyricsAtHand& hand) const = 0;
};

// The sources in the order the user sees them (the README states it): the
// first that holds a track's lyrics gives them.
class LyricsResolver
{
public:
    LyricsResolver();
    ~LyricsResolver();
    // The first source from `from` on that holds the track's lyrics; none
    // when none does.
    std::optional<LyricsSourceKind>
    first(const LyricsAtHand& hand, LyricsSourceKind from = LyricsSourceKind::TimedByUser) const;
    // Every source, in order.
    std::vector<LyricsSourceKind> order() const;

private:
    std::vector<std::unique_ptr<LyricsSource>> sources_;
};
