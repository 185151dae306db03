// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlayQueue.h"

#include "base/PathText.h"

#include <QSet>

#include <algorithm>
#include <random>

namespace
{
// Keeps tracks as records addressed by id, plus the order being played and, while shuffle is on,
// the unshuffled order. Tracks enter through a lookup by key, so a key leads to the same id until
// the queue is replaced. Operations that reorder the queue remember the selected id, change the
// order, rebuild the id-to-place table and look the selection up again, because a place means
// nothing once the order has changed. A history of played ids serves stepping back.
const Track kNone;
} // namespace

// Ids start again from 0 here, so the history must go too: an old id would name a different track.
// The shuffle mode stays, but the new tracks play in the given order until another is drawn.
void PlayQueue::replace(std::vector<Track> tracks)
{
    records_.clear();
    byKey_.clear();
    queueOrder_.clear();
    order_.clear();
    played_.clear();
    placeOfId_.clear();
    records_.reserve(tracks.size());
    order_.reserve(tracks.size());
    byKey_.reserve(qsizetype(tracks.size()));
    for (Track& track : tracks) {
        const TrackId id = addRecord(std::move(track));
        if (placeOfId_[size_t(id)] < 0) { // a key given twice is queued once
            placeOfId_[size_t(id)] = int(order_.size());
            order_.push_back(id);
        }
    }
    if (shuffle_ != ShuffleMode::Off)
        queueOrder_ = order_;
    renumber();
    current_ = order_.empty() ? -1 : 0;
}

// A known key returns its old id and the new track's data is dropped. That holds for tracks
// removed earlier too, since remove and clear keep the records.
TrackId PlayQueue::addRecord(Track track)
{
    const auto known = byKey_.constFind(track.key);
    if (known != byKey_.constEnd())
        return *known;
    const TrackId id = TrackId(records_.size());
    byKey_.insert(track.key, id);
    records_.push_back(std::move(track));
    placeOfId_.resize(records_.size(), -1);
    return id;
}

// placeOf answers from this table, so it must be rebuilt after order_ changes and before current_
// is looked up. With three records and order_ 2, 0 it becomes 1, -1, 0: id 1 is known but not
// queued.
void PlayQueue::renumber()
{
    placeOfId_.assign(records_.size(), -1);
    for (size_t place = 0; place < order_.size(); ++place)
        placeOfId_[size_t(order_[place])] = int(place);
}

TrackId PlayQueue::idAt(int place) const
{
    return place >= 0 && place < size() ? order_[size_t(place)] : kNoTrackId;
}

int PlayQueue::placeOf(TrackId id) const
{
    return id >= 0 && size_t(id) < placeOfId_.size() ? placeOfId_[size_t(id)] : -1;
}

TrackId PlayQueue::idOfKey(const QString& key) const
{
    return byKey_.value(key, kNoTrackId);
}

const Track& PlayQueue::track(TrackId id) const
{
    return id >= 0 && size_t(id) < records_.size() ? records_[size_t(id)] : kNone;
}

// Null for an id without a record. The key must not be changed through this pointer, because
// byKey_ would still hold the old one.
Track* PlayQueue::record(TrackId id)
{
    return id >= 0 && size_t(id) < records_.size() ? &records_[size_t(id)] : nullptr;
}

std::vector<TrackId> PlayQueue::inQueueOrder() const
{
    return shuffle_ == ShuffleMode::Off ? order_ : queueOrder_;
}

std::vector<Track> PlayQueue::tracksInQueueOrder() const
{
    std::vector<Track> tracks;
    tracks.reserve(order_.size());
    for (const TrackId id : inQueueOrder())
        tracks.push_back(track(id));
    return tracks;
}

void PlayQueue::select(int place)
{
    if (place >= 0 && place < size())
        current_ = place;
}

int PlayQueue::stepFrom(int place, int step) const
{
    const int to = place + step;
    return to >= 0 && to < size() ? to : -1;
}

std::vector<TrackId> PlayQueue::idsAt(std::vector<int> places) const
{
    // Callers may pass places in whatever order: 3, 1, 3, 99 in a queue of five gives the ids at 1
    // and 3.
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    std::vector<TrackId> ids;
    for (const int place : places) {
        if (const TrackId id = idAt(place); id != kNoTrackId)
            ids.push_back(id);
    }
    return ids;
}

// The ids must be distinct and must not include the anchor, which would be erased before it is
// searched for. An anchor that is not found puts them at the front. Order 0 1 2 3 with id 3 and
// anchor 0 becomes 0 3 1 2.
void PlayQueue::insertIds(const std::vector<TrackId>& ids, TrackId anchor)
{
    const TrackId selected = currentId();
    const QSet<TrackId> moving(ids.begin(), ids.end());
    const auto insertAfterAnchor = [&](std::vector<TrackId>& order) {
        std::erase_if(order, [&](TrackId id) { return moving.contains(id); });
        const auto after = std::find(order.begin(), order.end(), anchor);
        order.insert(after == order.end() ? order.begin() : after + 1, ids.begin(), ids.end());
    };
    insertAfterAnchor(order_);
    // The queue's own order takes them after the anchor too, so that they
    // still come next once shuffle is off.
    if (shuffle_ != ShuffleMode::Off)
        insertAfterAnchor(queueOrder_);
    renumber();
    current_ = selected == kNoTrackId ? (order_.empty() ? -1 : 0) : placeOf(selected);
}

std::vector<TrackId> PlayQueue::append(std::vector<Track> tracks)
{
    std::vector<TrackId> ids;
    for (Track& track : tracks) {
        const TrackId id = addRecord(std::move(track));
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    const TrackId selected = currentId();
    const QSet<TrackId> adding(ids.begin(), ids.end());
    std::erase_if(order_, [&](TrackId id) { return adding.contains(id); });
    order_.insert(order_.end(), ids.begin(), ids.end());
    if (shuffle_ != ShuffleMode::Off) {
        std::erase_if(queueOrder_, [&](TrackId id) { return adding.contains(id); });
        queueOrder_.insert(queueOrder_.end(), ids.begin(), ids.end());
    }
    renumber();
    current_ = selected == kNoTrackId ? (order_.empty() ? -1 : 0) : placeOf(selected);
    return ids;
}

std::vector<TrackId> PlayQueue::insertAfter(TrackId anchor, std::vector<Track> tracks)
{
    std::vector<TrackId> ids;
    for (Track& track : tracks) {
        const TrackId id = addRecord(std::move(track));
        // The anchor cannot follow itself, so it stays where it is and its id is not among those
        // returned.
        if (id != anchor && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    insertIds(ids, anchor);
    return ids;
}

void PlayQueue::moveAfter(TrackId anchor, std::vector<int> places)
{
    std::vector<TrackId> ids = idsAt(std::move(places));
    std::erase(ids, anchor);
    insertIds(ids, anchor);
}

void PlayQueue::move(std::vector<int> places, int to)
{
    const std::vector<TrackId> ids = idsAt(std::move(places));
    if (ids.empty())
        return;
    const TrackId selected = currentId();
    const QSet<TrackId> moving(ids.begin(), ids.end());
    // The target counts places before the move, so the insertion point is the number of staying
    // tracks in front of it. Moving places 0 and 1 of A B C D to 3 counts only C, leaves C D and
    // inserts at 1: C A B D.
    int before = 0;
    for (int place = 0; place < std::min(to, size()); ++place)
        before += moving.contains(order_[size_t(place)]) ? 0 : 1;
    std::erase_if(order_, [&](TrackId id) { return moving.contains(id); });
    order_.insert(order_.begin() + before, ids.begin(), ids.end());
    renumber();
    current_ = placeOf(selected);
}

void PlayQueue::remove(std::vector<int> places)
{
    const std::vector<TrackId> ids = idsAt(std::move(places));
    if (ids.empty())
        return;
    const QSet<TrackId> removing(ids.begin(), ids.end());
    // The selection goes to the first track after it that stays.
    TrackId selected = kNoTrackId;
    // The search starts at the selected track itself, so a selection that stays is kept. With
    // place 2 selected and 2 and 3 removed, the track at 4 is chosen and ends up at 2.
    for (int place = std::max(current_, 0); place < size() && selected == kNoTrackId; ++place) {
        if (!removing.contains(order_[size_t(place)]))
            selected = order_[size_t(place)];
    }
    // Nothing from the selection onwards stays, so the nearest earlier track is taken; with none
    // left, current_ becomes -1.
    for (int place = current_; place >= 0 && selected == kNoTrackId; --place) {
        if (!removing.contains(order_[size_t(place)]))
            selected = order_[size_t(place)];
    }
    std::erase_if(order_, [&](TrackId id) { return removing.contains(id); });
    std::erase_if(queueOrder_, [&](TrackId id) { return removing.contains(id); });
    renumber();
    current_ = placeOf(selected);
}

// Records and keys stay, so ids handed out before still lead to their tracks, though placeOf gives
// -1.
void PlayQueue::clear()
{
    order_.clear();
    queueOrder_.clear();
    played_.clear();
    renumber();
    current_ = -1;
}

void PlayQueue::setShuffle(ShuffleMode mode, quint32 seed)
{
    if (mode == shuffle_ && mode == ShuffleMode::Off)
        return;
    const TrackId selected = currentId();
    // Saved only when coming from Off: between two shuffle modes order_ is already shuffled and
    // would overwrite the queue's own order.
    if (shuffle_ == ShuffleMode::Off)
        queueOrder_ = order_;
    shuffle_ = mode;
    if (mode == ShuffleMode::Off) {
        order_ = std::move(queueOrder_);
        queueOrder_.clear();
    } else if (mode == ShuffleMode::Tracks) {
        shuffleTracks(seed);
    } else {
        shuffleAlbums(seed);
    }
    renumber();
    current_ = selected == kNoTrackId ? (order_.empty() ? -1 : 0) : placeOf(selected);
}

bool PlayQueue::setShuffledOrder(ShuffleMode mode, const std::vector<int>& order)
{
    const std::vector<TrackId> queued = inQueueOrder();
    if (mode == ShuffleMode::Off || order.size() != queued.size())
        return false;
    // The whole order is checked before a member changes. Equal size, places in range and no
    // repeats together make it a full permutation: queue ids 5 7 9 with order 2 0 1 play as 9 5 7.
    std::vector<bool> taken(queued.size(), false);
    std::vector<TrackId> played;
    played.reserve(order.size());
    for (const int place : order) {
        if (place < 0 || size_t(place) >= queued.size() || taken[size_t(place)])
            return false;
        taken[size_t(place)] = true;
        played.push_back(queued[size_t(place)]);
    }
    const TrackId selected = currentId();
    queueOrder_ = queued;
    order_ = std::move(played);
    shuffle_ = mode;
    renumber();
    current_ = selected == kNoTrackId ? (order_.empty() ? -1 : 0) : placeOf(selected);
    return true;
}

std::vector<int> PlayQueue::playOrder() const
{
    const std::vector<TrackId> queued = inQueueOrder();
    // Indexed by id, so it is sized by the records, which may outnumber the queued tracks. With
    // shuffle off the result is 0, 1, 2 and so on.
    std::vector<int> placeInQueue(records_.size(), -1);
    for (size_t place = 0; place < queued.size(); ++place)
        placeInQueue[size_t(queued[place])] = int(place);
    std::vector<int> order;
    order.reserve(order_.size());
    for (const TrackId id : order_)
        order.push_back(placeInQueue[size_t(id)]);
    return order;
}

void PlayQueue::shuffleTracks(quint32 seed)
{
    // Read before order_ is overwritten, because currentId looks current_ up in it.
    const TrackId selected = currentId();
    order_ = queueOrder_;
    std::mt19937 random(seed);
    if (const auto at = std::find(order_.begin(), order_.end(), selected); at != order_.end()) {
        std::iter_swap(order_.begin(), at);
        std::shuffle(order_.begin() + 1, order_.end(), random);
    } else {
        std::shuffle(order_.begin(), order_.end(), random);
    }
}

void PlayQueue::shuffleAlbums(quint32 seed)
{
    const TrackId selected = currentId();
    // The albums in the order they first come, each with its tracks in order.
    std::vector<std::vector<TrackId>> albums;
    QHash<QString, size_t> albumOf;
    size_t selectedAlbum = 0;
    for (const TrackId id : queueOrder_) {
        const QString key = albumKey(track(id));
        auto found = albumOf.constFind(key);
        if (found == albumOf.constEnd()) {
            found = albumOf.insert(key, albums.size());
            albums.emplace_back();
        }
        albums[*found].push_back(id);
        if (id == selected)
            selectedAlbum = *found;
    }
    std::mt19937 random(seed);
    if (!albums.empty() && selected != kNoTrackId) {
        // The selected track's album leads but keeps its inner order, so the track itself need not
        // come first: the second track of its album ends up at place 1.
        std::swap(albums[0], albums[selectedAlbum]);
        std::shuffle(albums.begin() + 1, albums.end(), random);
    } else {
        std::shuffle(albums.begin(), albums.end(), random);
    }
    order_.clear();
    order_.reserve(queueOrder_.size());
    for (const std::vector<TrackId>& album : albums)
        order_.insert(order_.end(), album.begin(), album.end());
}

QString PlayQueue::albumKey(const Track& track)
{
    // The separator keeps artist AB with album C apart from artist A with album BC. The different
    // first character below keeps folder keys apart from tagged ones.
    if (!track.album.isEmpty())
        return track.albumArtist + QChar(0) + track.album;
    // No album named: the folder is the album (a disc folder of its own too).
    return QChar(1) + folderPart(track.span.path);
}

void PlayQueue::notePlayed(TrackId id)
{
    if (id == kNoTrackId || (!played_.empty() && played_.back() == id))
        return;
    played_.push_back(id);
    // What played long ago is of no use to previous.
    constexpr size_t kKept = 10000;
    // Cutting to half the limit makes the costly erase rare: at 10001 entries, 5001 go and 5000
    // stay.
    if (played_.size() > kKept)
        played_.erase(played_.begin(), played_.begin() + qsizetype(played_.size() - kKept / 2));
}

bool PlayQueue::hasPlayedBefore(TrackId id) const
{
    return std::any_of(played_.begin(), played_.end(),
                       [&](TrackId before) { return before != id && placeOf(before) >= 0; });
}

TrackId PlayQueue::takePlayedBefore(TrackId id)
{
    // Trailing entries for id itself are dropped first. Tracks no longer queued are dropped on the
    // way, and the one returned is taken off too: history 4 9 7 with id 7, and 9 removed from the
    // queue, returns 4 and leaves nothing.
    while (!played_.empty() && played_.back() == id)
        played_.pop_back();
    while (!played_.empty()) {
        const TrackId before = played_.back();
        played_.pop_back();
        if (placeOf(before) >= 0)
            return before;
    }
    return kNoTrackId;
}
