// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Track.h"

#include <QImage>

class Covers;

// What a list shows for a track at side x side (logical pixels, at the
// screen's device pixel ratio): its cover, else the blank, which also
// holds the place while the cover is read (the list is told when it is).
QImage coverShown(Covers* covers, const Track& track, int side);
