// SPDX-License-Identifier: GPL-3.0-or-later
#include "WaylandRoundTrip.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <wayland-client.h>

#include <poll.h>

// Sends a sync request and pumps the default event queue until its callback sets answered, the
// time runs out or the connection reports an error.
bool waylandRoundTrip(wl_display* connection, int timeoutMs)
{
    bool answered = false;
    wl_callback* sync = wl_display_sync(connection);
    static const wl_callback_listener done = {
        [](void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }};
    wl_callback_add_listener(sync, &done, &answered);
    QElapsedTimer clock;
    clock.start();
    while (!answered && clock.elapsed() < timeoutMs) {
        // Fails while events are still queued, so those are dispatched first. Once it succeeds,
        // the announced read has to be ended by wl_display_read_events or wl_display_cancel_read.
        while (wl_display_prepare_read(connection) != 0) {
            if (wl_display_dispatch_pending(connection) < 0)
                break;
        }
        if (wl_display_get_error(connection))
            break;
        wl_display_flush(connection);
        pollfd wait{wl_display_get_fd(connection), POLLIN, 0};
        if (::poll(&wait, 1, int(qMax<qint64>(1, timeoutMs - clock.elapsed()))) > 0) {
            wl_display_read_events(connection);
            wl_display_dispatch_pending(connection);
        } else {
            wl_display_cancel_read(connection);
        }
    }
    // Also done when time ran out: a late answer would otherwise write to answered, a local that
    // is gone by then.
    wl_callback_destroy(sync);
    return answered;
}
