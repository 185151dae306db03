// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Track.h"

#include <QHash>
#include <QString>

#include <vector>

// A track of the queue, for as long as the queue lasts: its record's place
// among the records, unchanged by moves, removals and shuffles.
using TrackId = int;
constexpr TrackId kNoTrackId = -1;

// How the play order is drawn from the queue's own order.
enum class ShuffleMode {
    Off,    // the queue's order
    Tracks, // every track in a random order
    Albums, // albums in a random order, each album's tracks in the queue's order
};

// What comes after the last track, and after a track that ends.
enum class RepeatMode {
    Off, // the end of the queue stops
    All, // the end of the queue starts it again, after a pause
    One, // a track that ends plays again, without a gap
};

// The play queue: the tracks' records, the queue's order, the play order
// drawn from it, and the selected place. A track is in the queue once. Places
// count in the play order, which is the queue's order while shuffle is off:
// a shuffle is a mapping over the queue, never a reordering of it.
class PlayQueue
{
public:
    // Makes the queue these tracks, in this order, with the first selected;
    // every earlier record and id is gone.
    void replace(std::vector<Track> tracks);
    // Adds tracks at the end, or right after the track anchor (to play
    // next); one already in the queue moves there. The ids, in the order given.
    std::vector<TrackId> append(std::vector<Track> tracks);
    std::vector<TrackId> insertAfter(TrackId anchor, std::vector<Track> tracks);
    // Moves the tracks at places to play right after the track anchor.
    void moveAfter(TrackId anchor, std::vector<int> places);
    // Takes the tracks at places out; the selection stays on its track, or
    // goes to the place after the removed one.
    void remove(std::vector<int> places);
    // Moves the tracks at places (in their order) to stand before place to
    // (size() puts them last).
    void move(std::vector<int> places, int to);
    void clear();

    int size() const { return int(order_.size()); }
    bool isEmpty() const { return order_.empty(); }
    TrackId idAt(int place) const;
    // -1 when the track is not in the queue.
    int placeOf(TrackId id) const;
    TrackId idOfKey(const QString& key) const;
    // An empty record for an id that names none.
    const Track& track(TrackId id) const;
    Track* record(TrackId id);
    const Track& trackAt(int place) const { return track(idAt(place)); }
    // The queue's own order, unshuffled.
    std::vector<TrackId> inQueueOrder() const;
    std::vector<Track> tracksInQueueOrder() const;

    // -1 when empty.
    int current() const { return current_; }
    TrackId currentId() const { return idAt(current_); }
    void select(int place);
    // The place a step forward (+1) or back (-1) from place leads to in the
    // play order; -1 past an end.
    int stepFrom(int place, int step) const;

    // The track now selected keeps its place in what plays: turning shuffle
    // on puts it first and shuffles the rest (its album first, for
    // albums); turning it off goes on in the queue's order from it. seed
    // picks the random order.
    void setShuffle(ShuffleMode mode, quint32 seed);
    // A shuffled order kept from before (places in the queue's own order,
    // each once); false, and nothing changes, for one that is not that.
    bool setShuffledOrder(ShuffleMode mode, const std::vector<int>& order);
    // The play order as places in the queue's own order.
    std::vector<int> playOrder() const;
    ShuffleMode shuffle() const { return shuffle_; }

    // What actually played, so that previous in shuffle goes back through it.
    void notePlayed(TrackId id);
    // The track that played before id, taken off what played; kNoTrackId when
    // none is left in the queue.
    TrackId takePlayedBefore(TrackId id);
    bool hasPlayedBefore(TrackId id) const;

    // The record's album, as albums are shuffled: its tag's album artist and
    // album, else its folder.
    static QString albumKey(const Track& track);

private:
    TrackId addRecord(Track track);
    void shuffleTracks(quint32 seed);
    void shuffleAlbums(quint32 seed);
    void renumber();
    // The ids at places, each once, in the order of the places.
    std::vector<TrackId> idsAt(std::vector<int> places) const;
    void insertIds(const std::vector<TrackId>& ids, TrackId anchor);

    std::vector<Track> records_;
    QHash<QString, TrackId> byKey_;
    std::vector<TrackId> queueOrder_; // the queue's own order
    std::vector<TrackId> order_;      // the play order
    std::vector<int> placeOfId_;      // an id's place in the play order, -1: not queued
    std::vector<TrackId> played_;
    int current_ = -1;
    ShuffleMode shuffle_ = ShuffleMode::Off;
};
