// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// How this launch goes on: the first copy on the session bus owns the
// player's bus name; a later one hands its folder or file to that copy.
enum class Launch {
    First,        // this copy runs the player
    HandedOver,   // the running copy took the argument: this one exits
    Alone,        // no session bus: this copy runs on its own
    Refused,      // the running copy answered that the argument names nothing it plays
    NotAnswering, // a copy holds the name but gives no answer: this one exits untouched
};

// Claims the player's bus name, or hands target (a folder or file, may be
// empty: then the running copy only comes to the front) to the copy that
// holds it; *refusal holds the running copy's words when it refuses. Needs
// an application object.
Launch claimOrHandOver(const QString& target, QString* refusal);
