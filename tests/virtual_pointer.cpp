// SPDX-License-Identifier: GPL-3.0-or-later
// A pointer device for a headless compositor, which has none, as a hand on
// a mouse: wlroots' virtual pointer (sway) or KWin's fake input. Moves to a
// place of the desktop or by so much (as a mouse moves), presses and
// releases the left button (and on KWin presses a key), as told on its
// standard input, one command a line, answering "ok" once the compositor
// has taken it.
//   virtual_pointer DESKTOP_WIDTH DESKTOP_HEIGHT
//   move X Y | by DX DY | press | release | key CODE
#include <wayland-client.h>

#include "fake-input-client.h"
#include "wlr-virtual-pointer-unstable-v1-client.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{
constexpr uint32_t kLeftButton = 0x110; // BTN_LEFT

zwlr_virtual_pointer_manager_v1* manager = nullptr;
org_kde_kwin_fake_input* fake = nullptr;

void onGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        manager = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 3)
        fake = static_cast<org_kde_kwin_fake_input*>(wl_registry_bind(
            registry, name, &org_kde_kwin_fake_input_interface, version >= 4 ? 4 : 3));
}

void onGlobalRemoved(void*, wl_registry*, uint32_t) {}

uint32_t now()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return uint32_t(time.tv_sec * 1000 + time.tv_nsec / 1000000);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const uint32_t width = uint32_t(std::atoi(argv[1]));
    const uint32_t height = uint32_t(std::atoi(argv[2]));
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return 1;
    wl_registry* registry = wl_display_get_registry(display);
    static const wl_registry_listener listener = {onGlobal, onGlobalRemoved};
    wl_registry_add_listener(registry, &listener, nullptr);
    wl_display_roundtrip(display);
    if (!manager && !fake) {
        std::fprintf(stderr, "the compositor offers no pointer to a program\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer =
        manager ? zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, nullptr)
                : nullptr;
    if (fake)
        org_kde_kwin_fake_input_authenticate(fake, "Orvel's tests", "a pointer for the tests");
    wl_display_roundtrip(display);
    std::printf("ok\n");
    std::fflush(stdout);
    char line[128];
    while (std::fgets(line, sizeof line, stdin)) {
        unsigned x = 0;
        unsigned y = 0;
        int dx = 0;
        int dy = 0;
        const bool press = std::strncmp(line, "press", 5) == 0;
        if (std::sscanf(line, "by %d %d", &dx, &dy) == 2) {
            if (pointer)
                zwlr_virtual_pointer_v1_motion(pointer, now(), wl_fixed_from_int(dx),
                                               wl_fixed_from_int(dy));
            else
                org_kde_kwin_fake_input_pointer_motion(fake, wl_fixed_from_int(dx),
                                                       wl_fixed_from_int(dy));
        } else if (std::sscanf(line, "move %u %u", &x, &y) == 2) {
            if (pointer)
                zwlr_virtual_pointer_v1_motion_absolute(pointer, now(), x, y, width, height);
            else
                org_kde_kwin_fake_input_pointer_motion_absolute(fake, wl_fixed_from_int(int(x)),
                                                                wl_fixed_from_int(int(y)));
        } else if (std::sscanf(line, "key %u", &x) == 1) {
            // A key pressed and let go, by its evdev code (KWin only).
            if (!fake || org_kde_kwin_fake_input_get_version(fake) < 4)
                return 1;
            org_kde_kwin_fake_input_keyboard_key(fake, x, WL_KEYBOARD_KEY_STATE_PRESSED);
            org_kde_kwin_fake_input_keyboard_key(fake, x, WL_KEYBOARD_KEY_STATE_RELEASED);
        } else if (press || std::strncmp(line, "release", 7) == 0) {
            const uint32_t state =
                press ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED;
            if (pointer)
                zwlr_virtual_pointer_v1_button(pointer, now(), kLeftButton, state);
            else
                org_kde_kwin_fake_input_button(fake, kLeftButton, state);
        } else {
            continue;
        }
        if (pointer)
            zwlr_virtual_pointer_v1_frame(pointer);
        if (wl_display_roundtrip(display) < 0)
            return 1;
        std::printf("ok\n");
        std::fflush(stdout);
    }
    if (pointer)
        zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_disconnect(display);
    return 0;
}
