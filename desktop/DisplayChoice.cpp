// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayChoice.h"

#include "WaylandRoundTrip.h"

#include <wayland-client.h>

#include <cstring>

namespace
{
// Gathers what the environment says about the session's displays and picks from it how the windows
// reach the screen. The compositor is asked for an interface only when no platform is set and both
// a Wayland and an X11 display are named. That question opens a connection of its own, lets the
// listener compare each announced global with the wanted name during one round trip, and closes
// the connection again.
struct Search {
    const char* interface;
    bool found = false;
};

void onGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t)
{
    auto* search = static_cast<Search*>(data);
    if (std::strcmp(interface, search->interface) == 0)
        search->found = true;
}

void onGlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kListener = {onGlobal, onGlobalRemoved};
} // namespace

bool compositorOffers(const char* interface, const QString& display)
{
    const QByteArray name = display.toLocal8Bit();
    wl_display* connection = wl_display_connect(display.isEmpty() ? nullptr : name.constData());
    if (!connection)
        return false;
    Search search{interface};
    wl_registry* registry = wl_display_get_registry(connection);
    // The listener writes into search, a local: the round trip and the disconnect both have to
    // happen before this function returns.
    wl_registry_add_listener(registry, &kListener, &search);
    // Never a hang at start: a compositor that does not answer within a
    // second offers nothing.
    const bool answered = waylandRoundTrip(connection, 1000);
    // The registry belongs to the connection, so it goes first.
    wl_registry_destroy(registry);
    wl_display_disconnect(connection);
    return answered && search.found;
}

SessionFacts SessionFacts::ofThisSession()
{
    SessionFacts facts;
    facts.platformSet = qEnvironmentVariable("QT_QPA_PLATFORM");
    facts.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    facts.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    facts.x11Display = qEnvironmentVariable("DISPLAY");
    // Asked only where the answer matters.
    if (facts.platformSet.isEmpty() && !facts.waylandDisplay.isEmpty() &&
        !facts.x11Display.isEmpty())
        facts.layerShell = compositorOffers("zwlr_layer_shell_v1");
    return facts;
}

DisplayChoice chooseDisplay(const SessionFacts& facts)
{
    if (!facts.platformSet.isEmpty())
        return DisplayChoice::AsSet;
    // Either sign is enough: with WAYLAND_DISPLAY unset, a session type of "Wayland" still counts,
    // whatever its case.
    const bool wayland = !facts.waylandDisplay.isEmpty() ||
                         facts.sessionType.compare(u"wayland", Qt::CaseInsensitive) == 0;
    if (!wayland)
        return DisplayChoice::X11;
    if (facts.layerShell || facts.x11Display.isEmpty())
        return DisplayChoice::Wayland;
    return DisplayChoice::XWayland;
}
