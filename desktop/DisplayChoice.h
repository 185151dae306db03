// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// How Orvel's windows reach the screen, chosen at start from the session:
// natively on X11 and on Wayland compositors that can keep desktop lyrics
// above other windows (wlr-layer-shell: KWin, sway, Hyprland, labwc, river),
// through XWayland on those that cannot (GNOME's mutter), where keep-above,
// the shaped window and the click-through overlay all work. A
// QT_QPA_PLATFORM the user set wins.
enum class DisplayChoice {
    AsSet,    // QT_QPA_PLATFORM, as the user set it
    X11,      // no Wayland session
    Wayland,  // a compositor with layer-shell, or one without XWayland either
    XWayland, // Wayland without layer-shell: Orvel's windows through XWayland
};

struct SessionFacts {
    QString platformSet;     // QT_QPA_PLATFORM
    QString sessionType;     // XDG_SESSION_TYPE
    QString waylandDisplay;  // WAYLAND_DISPLAY
    QString x11Display;      // DISPLAY: XWayland's, in a Wayland session
    bool layerShell = false; // the compositor offers zwlr_layer_shell_v1

    // This process's, the compositor asked (only in a Wayland session).
    static SessionFacts ofThisSession();
};

DisplayChoice chooseDisplay(const SessionFacts& facts);

// Whether the Wayland compositor at display (empty: $WAYLAND_DISPLAY) offers
// the global interface, asked with one round trip; false when none answers.
bool compositorOffers(const char* interface, const QString& display = QString());
