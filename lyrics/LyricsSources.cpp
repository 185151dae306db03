// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricsSources.h"

#include "base/PathText.h"

namespace
{
// Lyrics the user timed come before all else; without a cache there can be none, so a null cache
// answers false.
class TimedByUser : public LyricsSource
{
public:
    LyricsSourceKind kind() const override { return LyricsSourceKind::TimedByUser; }
    bool holds(const LyricsAtHand& hand) const override
    {
        return hand.cache && hand.cache->isRetimed(hand.query);
    }
};

class FileBeside : public LyricsSource
{
public:
    LyricsSourceKind kind() const override { return LyricsSourceKind::FileBeside; }
    bool holds(const LyricsAtHand& hand) const override { return pathExists(hand.lyricsFile); }
};

class UsersChoice : public LyricsSource
{
public:
    LyricsSourceKind kind() const override { return LyricsSourceKind::UsersChoice; }
    // "No lyrics for this track", or a record without times: what the user
    // chose holds over any copy kept. A timed record chosen is the cache's copy.
    bool holds(const LyricsAtHand& hand) const override
    {
        if (!hand.cache)
            return false;
        const std::optional<qint64> chosen = hand.cache->choice(hand.query);
        // A choice of 0 means no lyrics and holds by itself. Any other number holds only if the
        // cache has a mark for the query; otherwise the search goes on to Kept.
        return chosen && (*chosen == 0 || hand.cache->mark(hand.query, true));
    }
};

class Kept : public LyricsSource
{
public:
    LyricsSourceKind kind() const override { return LyricsSourceKind::Kept; }
    bool holds(const LyricsAtHand& hand) const override
    {
        // Asks the disk for the copy itself, so a copy deleted meanwhile lets the tag or the
        // server have its turn.
        return hand.cache && pathExists(hand.cache->lyricsPath(hand.query));
    }
};

class Tag : public LyricsSource
{
public:
    LyricsSourceKind kind() const override { return LyricsSourceKind::Tag; }
    bool holds(const LyricsAtHand& hand) const override { return hand.tagHasLyrics; }
};

class Server : public LyricsSource
{
public:
    LyricsSourceKind kind() const override { return LyricsSourceKind::Server; }
    // Says only that the server can be asked, not that it has the lyrics; being last, it is
    // reached when nothing local holds.
    bool holds(const LyricsAtHand& hand) const override { return hand.online; }
};
} // namespace

LyricsResolver::LyricsResolver()
{
    // This order is the precedence that first() and order() both follow. UsersChoice has to stand
    // before Kept, or a copy in the cache would win over a choice of no lyrics.
    sources_.push_back(std::make_unique<TimedByUser>());
    sources_.push_back(std::make_unique<FileBeside>());
    sources_.push_back(std::make_unique<UsersChoice>());
    sources_.push_back(std::make_unique<Kept>());
    sources_.push_back(std::make_unique<Tag>());
    sources_.push_back(std::make_unique<Server>());
}

LyricsResolver::~LyricsResolver() = default;

std::optional<LyricsSourceKind> LyricsResolver::first(const LyricsAtHand& hand,
                                                      LyricsSourceKind from) const
{
    bool reached = false;
    for (const std::unique_ptr<LyricsSource>& source : sources_) {
        // Once reached, it stays true for the later sources. With from = Kept, the first three are
        // passed over even if they hold, then Kept, Tag and Server are asked in turn.
        reached = reached || source->kind() == from;
        if (reached && source->holds(hand))
            return source->kind();
    }
    return std::nullopt;
}

std::vector<LyricsSourceKind> LyricsResolver::order() const
{
    std::vector<LyricsSourceKind> kinds;
    for (const std::unique_ptr<LyricsSource>& source : sources_)
        kinds.push_back(source->kind());
    return kinds;
}
