// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "playback/Player.h"

#include <QStringList>

// The queue's track of a title (the file name's), as a user finds it in the list.
inline TrackId trackTitled(const Player& player, const QString& title)
{
    const PlayQueue& queue = player.queue();
    for (int place = 0; place < queue.size(); ++place) {
        if (queue.trackAt(place).title == title)
            return queue.idAt(place);
    }
    return kNoTrackId;
}

inline bool selectTitled(Player& player, const QString& title)
{
    return player.selectTrack(trackTitled(player, title));
}

// The titles in the order they play.
inline QStringList titlesInOrder(const Player& player)
{
    QStringList titles;
    for (int place = 0; place < player.queue().size(); ++place)
        titles << player.queue().trackAt(place).title;
    return titles;
}

// The selection one track on, as a user's Down in the list moves it.
inline void selectNext(Player& player)
{
    player.select(player.queue().current() + 1);
}

// Every track's tag has been read (they are read after the queue shows).
inline bool everyTagRead(const Player& player)
{
    const PlayQueue& queue = player.queue();
    for (int place = 0; place < queue.size(); ++place) {
        if (!queue.trackAt(place).tagsRead)
            return false;
    }
    return true;
}
