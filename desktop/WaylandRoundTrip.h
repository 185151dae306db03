// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct wl_display;

// One round trip to a Wayland compositor, its answers dispatched, but never
// a hang: false when it has not answered within timeoutMs (or the
// connection broke).
bool waylandRoundTrip(wl_display* connection, int timeoutMs);
