#include "TaskbarHint.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name, quint16 length)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, length, name), nullptr);
    if (!reply)
        return XCB_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}
} // namespace

void keepOffTheTaskbar(QWidget* window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    static const char kState[] = "_NET_WM_STATE";
    static const char kSkipTaskbar[] = "_NET_WM_STATE_SKIP_TASKBAR";
    static const char kSkipPager[] = "_NET_WM_STATE_SKIP_PAGER";
    const xcb_atom_t state = atomNamed(connection, kState, sizeof kState - 1);
    const xcb_atom_t wanted[] = {atomNamed(connection, kSkipTaskbar, sizeof kSkipTaskbar - 1),
                                 atomNamed(connection, kSkipPager, sizeof kSkipPager - 1)};
    if (state == XCB_NONE)
        return;
    const auto id = xcb_window_t(window->winId());
    std::vector<xcb_atom_t> atoms;
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, id, state, XCB_ATOM_ATOM, 0, 1024),
            nullptr)) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            atoms.assign(held, held + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    for (const xcb_atom_t atom : wanted)
        if (atom != XCB_NONE && std::find(atoms.begin(), atoms.end(), atom) == atoms.end())
            atoms.push_back(atom);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        quint32(atoms.size()), atoms.data());
    xcb_flush(connection);
}
