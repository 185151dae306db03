// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Display.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

// Lends out the xcb connection that Qt itself draws with, which callers must not close, and looks
// up atoms on it, each lookup waiting for the server's answer.
xcb_connection_t* x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t x11Atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, quint16(std::strlen(name)), name), nullptr);
    if (!reply)
        return XCB_NONE;
    const xcb_atom_t atom = reply->atom;
    // xcb allocates replies with malloc and leaves freeing to the caller.
    std::free(reply);
    return atom;
}
