// SPDX-License-Identifier: GPL-3.0-or-later
#include "TaskbarHint.h"

#include "X11Display.h"

#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <vector>

// Adds two states to the window's _NET_WM_STATE property: it reads the list held there, appends
// what is absent and writes the whole list back. Without an X11 connection or that atom it does
// nothing.
void keepOffTheTaskbar(QWidget* window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const xcb_atom_t state = x11Atom(connection, "_NET_WM_STATE");
    const xcb_atom_t wanted[] = {x11Atom(connection, "_NET_WM_STATE_SKIP_TASKBAR"),
                                 x11Atom(connection, "_NET_WM_STATE_SKIP_PAGER")};
    if (state == XCB_NONE)
        return;
    // winId() creates the native window if there is none yet, so the property has a window to be
    // set on.
    const auto id = xcb_window_t(window->winId());
    std::vector<xcb_atom_t> atoms;
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024),
            nullptr)) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            // The length is in bytes and an atom takes four: 12 bytes are 3 atoms.
            atoms.assign(held, held + xcb_get_property_value_length(reply) / 4);
        }
        // The reply is the caller's to free, and held points into it, so the atoms are copied out
        // first.
        std::free(reply);
    }
    for (const xcb_atom_t atom : wanted)
        if (atom != XCB_NONE && std::find(atoms.begin(), atoms.end(), atom) == atoms.end())
            atoms.push_back(atom);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        quint32(atoms.size()), atoms.data());
    xcb_flush(connection);
}
