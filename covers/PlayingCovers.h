// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Covers;
class Player;

// Keeps covers up with what plays: the track that starts (or that play
// would start) has its cover looked at again and copied for the desktop's
// media controls, and the one after it ahead, so that its cover is at hand
// as it begins.
void followPlay(Covers& covers, Player& player);
