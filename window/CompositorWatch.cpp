// SPDX-License-Identifier: GPL-3.0-or-later
#include "CompositorWatch.h"

#include "X11Display.h"

#include <QGuiApplication>

#include <cstdlib>

namespace
{
// Keeps the last answer on whether the desktop is composited and signals when a new one differs.
// The constructor asks once without a signal; after that the timer asks while watching is on. With
// watching off the kept answer may grow old.
constexpr int kPollMs = 2000;
} // namespace

CompositorWatch::CompositorWatch(QObject* parent) : QObject(parent)
{
    poll_.setInterval(kPollMs);
    connect(&poll_, &QTimer::timeout, this, [this] {
        const bool now = ask();
        if (now != active_) {
            active_ = now;
            emit changed(active_);
        }
    });
    active_ = ask();
}

void CompositorWatch::setWatching(bool on)
{
    if (on == poll_.isActive())
        return;
    if (!on) {
        poll_.stop();
        return;
    }
    poll_.start();
    // The answer may have changed while the timer stood still, and its first tick is two seconds
    // away.
    const bool now = ask();
    if (now != active_) {
        active_ = now;
        emit changed(active_);
    }
}

bool CompositorWatch::ask()
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return true;
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return false;
    if (!selection_) {
        // The display's first screen: the one a desktop of today has.
        selection_ = x11Atom(connection, "_NET_WM_CM_S0");
        // The atom stays 0 after a failed lookup, so the next call looks it up again.
        if (!selection_)
            return false;
    }
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection_), nullptr);
    if (!owner)
        return false;
    const bool owned = owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}
