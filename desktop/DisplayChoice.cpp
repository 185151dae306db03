// SPDX-License-Identifier: GPL-3.0-or-later
#include "DisplayChoice.h"

#include <QElapsedTimer>

#include <wayland-client.h>

#include <poll.h>

#include <cstring>

namespace
{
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
    wl_registry_add_listener(registry, &kListener, &search);
    // One round trip, but never a hang at start: a compositor that does not
    // answer within a second offers nothing.
    bool answered = false;
    wl_callback* sync = wl_display_sync(connection);
    static const wl_callback_listener done = {
        [](void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }};
    wl_callback_add_listener(sync, &done, &answered);
    QElapsedTimer clock;
    clock.start();
    while (!answered && clock.elapsed() < 1000) {
        while (wl_display_prepare_read(connection) != 0)
            wl_display_dispatch_pending(connection);
        wl_display_flush(connection);
        pollfd wait{wl_display_get_fd(connection), POLLIN, 0};
        if (::poll(&wait, 1, int(qMax<qint64>(1, 1000 - clock.elapsed()))) > 0) {
            wl_display_read_events(connection);
            wl_display_dispatch_pending(connection);
        } else {
            wl_display_cancel_read(connection);
        }
    }
    wl_callback_destroy(sync);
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
    const bool wayland = !facts.waylandDisplay.isEmpty() ||
                         facts.sessionType.compare(u"wayland", Qt::CaseInsensitive) == 0;
    if (!wayland)
        return DisplayChoice::X11;
    if (facts.layerShell || facts.x11Display.isEmpty())
        return DisplayChoice::Wayland;
    return DisplayChoice::XWayland;
}
