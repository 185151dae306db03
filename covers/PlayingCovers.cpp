// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlayingCovers.h"

#include "Covers.h"
#include "playback/Player.h"

// Runs one lambda on both player signals: unless stopped it refreshes the current track's cover
// and then the following one's, otherwise only that of the track play would start.
void followPlay(Covers& covers, Player& player)
{
    const auto refresh = [&covers, &player] {
        const bool playing = player.state() != PlayState::Stopped;
        covers.refresh(playing ? player.currentTrack() : player.trackToPlay());
        if (playing)
            covers.refresh(player.trackOf(player.followingId()));
    };
    QObject::connect(&player, &Player::trackChanged, &covers, refresh);
    QObject::connect(&player, &Player::selectionChanged, &covers, refresh);
}
