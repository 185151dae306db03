#include "CompositorWatch.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace
{
constexpr int kPollMs = 2000;

xcb_connection_t* displayConnection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}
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
    xcb_connection_t* connection = displayConnection();
    if (!connection)
        return false;
    if (!selection_) {
        // The display's first screen: the one a desktop of today has.
        static const char kName[] = "_NET_WM_CM_S0";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
        if (!atom)
            return false;
        selection_ = atom->atom;
        std::free(atom);
    }
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection_), nullptr);
    if (!owner)
        return false;
    const bool owned = owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}
