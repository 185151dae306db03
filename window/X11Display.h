// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xcb.h>

// The X display the program draws on: null on any other platform.
xcb_connection_t* x11Connection();
// The atom of name on connection; XCB_NONE when the display does not answer.
xcb_atom_t x11Atom(xcb_connection_t* connection, const char* name);
