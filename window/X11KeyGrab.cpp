// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11KeyGrab.h"

#include "X11Display.h"

#include <QCoreApplication>

#include <cstdlib>
#include <vector>

namespace
{
// The lock keys' states, which a grab must take with and without.
constexpr quint16 kNumLock = XCB_MOD_MASK_2;
constexpr quint16 kCapsLock = XCB_MOD_MASK_LOCK;
// X matches a grab's modifiers exactly, so Ctrl+P with Num Lock on is a different combination from
// Ctrl+P alone. Each key is therefore grabbed four times, and must be released four times.
constexpr quint16 kLockStates[] = {0, kNumLock, kCapsLock, kNumLock | kCapsLock};

// The X keysym of a Qt key: Latin letters, digits, marks, and F1 to F12.
quint32 keysymOf(int key)
{
    // Letters become the small letter's symbol: Key_C gives 'c'. This must come before the wide
    // range below, which holds the capitals too and would return 'C'.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return quint32(key - Qt::Key_A + 'a');
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return quint32(0xffbe + (key - Qt::Key_F1));
    // Printable ASCII has the same values as Qt keys and as keysyms, so no conversion is needed.
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde)
        return quint32(key);
    return 0;
}

// X numbers its further modifiers instead of naming them Alt or Meta; Alt is taken as Mod1 and
// Meta as Mod4, where keyboards usually have them.
quint16 modifiersOf(Qt::KeyboardModifiers modifiers)
{
    quint16 mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// The root of the first screen. A grab is released only on the window it was made on, so grabbing
// and ungrabbing both ask here.
xcb_window_t rootOf(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The keyboard's map, read once: which symbols each key types.
struct KeyboardMap {
    quint8 firstKeycode = 0;
    int perKey = 0;
    std::vector<xcb_keysym_t> keysyms;

    explicit KeyboardMap(xcb_connection_t* connection)
    {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        firstKeycode = setup->min_keycode;
        // Both ends count: keycodes 8 to 255 make 248.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, firstKeycode, quint8(count)), nullptr);
        // perKey stays 0 and the list empty, so keycodeOf then finds no key for any symbol.
        if (!reply)
            return;
        perKey = reply->keysyms_per_keycode;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
        keysyms.assign(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
    }

    // The key that types keysym, as its own symbol or its shifted one (a
    // capital letter); 0 for none.
    quint8 keycodeOf(quint32 keysym) const
    {
        // The list holds perKey symbols for each keycode in turn. With firstKeycode 8 and perKey
        // 7, position 15 is column 1 of the third group, the shifted symbol of keycode 10. Columns
        // from 2 on are passed over.
        for (size_t at = 0; perKey > 0 && at < keysyms.size(); ++at) {
            if (int(at % size_t(perKey)) < 2 && keysyms[at] == keysym)
                return quint8(firstKeycode + at / size_t(perKey));
        }
        return 0;
    }
};

QString words(const char* text)
{
    return QCoreApplication::translate("X11KeyGrab", text);
}
} // namespace

std::unique_ptr<X11KeyGrab> X11KeyGrab::make(const std::map<GlobalCommand, QKeySequence>& keys)
{
    if (!x11Connection())
        return nullptr;
    std::unique_ptr<X11KeyGrab> grab(new X11KeyGrab);
    grab->grabAll(keys);
    // The application keeps a bare pointer to the filter, so the destructor has to take it out
    // again.
    QCoreApplication::instance()->installNativeEventFilter(grab.get());
    return grab;
}

X11KeyGrab::~X11KeyGrab()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const xcb_window_t root = rootOf(connection);
    // Grabs belong to the connection, which is Qt's and stays open, so without this the keys would
    // remain taken after the object is gone.
    for (const Grab& grab : grabs_) {
        for (const quint16 locks : kLockStates)
            xcb_ungrab_key(connection, grab.keycode, root, quint16(grab.modifiers | locks));
    }
    xcb_flush(connection);
}

void X11KeyGrab::grabAll(const std::map<GlobalCommand, QKeySequence>& keys)
{
    xcb_connection_t* connection = x11Connection();
    const xcb_window_t root = rootOf(connection);
    const KeyboardMap keyboard(connection);
    struct Asked {
        Grab grab;
        std::vector<xcb_void_cookie_t> cookies;
    };
    // Every grab sent first, their answers read after: one wait, not one a key.
    std::vector<Asked> asked;
    for (const auto& [command, sequence] : keys) {
        if (sequence.isEmpty())
            continue;
        // Only the first combination of a sequence is grabbed; any that follow it are ignored.
        const QKeyCombination combination = sequence[0];
        const quint8 keycode = keyboard.keycodeOf(keysymOf(combination.key()));
        if (!keycode) {
            held_ << sequence.toString(QKeySequence::NativeText);
            continue;
        }
        Asked each{{command, sequence, keycode, modifiersOf(combination.keyboardModifiers())}, {}};
        for (const quint16 locks : kLockStates) {
            // The checked form ties an error to its cookie, to be read below, instead of letting
            // it arrive among Qt's events. The async modes keep keyboard and pointer events
            // flowing while the key is down.
            each.cookies.push_back(
                xcb_grab_key_checked(connection, 1, root, quint16(each.grab.modifiers | locks),
                                     keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
        asked.push_back(std::move(each));
    }
    for (Asked& each : asked) {
        bool taken = true;
        // One refused lock state gives up the whole key, which would otherwise work or not
        // depending on Num Lock. The loop still runs to the end, since each error has to be
        // fetched and freed.
        for (const xcb_void_cookie_t cookie : each.cookies) {
            if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
                taken = false;
                std::free(error);
            }
        }
        if (taken) {
            grabs_.push_back(each.grab);
            continue;
        }
        // Another program holds it: what was taken of it is given back.
        for (const quint16 locks : kLockStates)
            xcb_ungrab_key(connection, each.grab.keycode, root,
                           quint16(each.grab.modifiers | locks));
        held_ << each.grab.keys.toString(QKeySequence::NativeText);
    }
    // xcb buffers requests, and the ungrabs above wait for no answer that would push them out.
    xcb_flush(connection);
    if (!held_.isEmpty()) {
        // Queued because make() has not returned yet, so no one can have connected to notice() by
        // now.
        QMetaObject::invokeMethod(
            this,
            [this] {
                emit notice(QCoreApplication::translate(
                                "X11KeyGrab", "Another program holds %1: those keys work only "
                                              "while Orvel has the keyboard")
                                .arg(held_.join(QStringLiteral(", "))));
            },
            Qt::QueuedConnection);
    }
}

QStringList X11KeyGrab::grabbed() const
{
    QStringList keys;
    // The portable text is the same in any language, unlike the native text that status() shows to
    // the user.
    for (const Grab& grab : grabs_)
        keys << grab.keys.toString(QKeySequence::PortableText);
    return keys;
}

QString X11KeyGrab::status() const
{
    QStringList keys;
    for (const Grab& grab : grabs_) {
        for (const GlobalCommandInfo& info : globalCommands()) {
            if (info.command == grab.command)
                keys << grab.keys.toString(QKeySequence::NativeText) + QStringLiteral(": ") +
                            describe(info);
        }
    }
    if (keys.isEmpty())
        return words("No keys work while another program has the keyboard: none could be taken");
    return words("While another program has the keyboard: %1").arg(keys.join(QStringLiteral("; ")));
}

bool X11KeyGrab::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    if (type != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by a client's request; with it masked off, the event's
    // type is left.
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    // Grabs are recorded without the lock bits, so these come off first: Ctrl with Num Lock on
    // arrives as 0x14 and is compared as 0x04. Other bits stay, and an extra Shift means no match.
    const quint16 state = quint16(press->state & ~(kNumLock | kCapsLock));
    for (const Grab& grab : grabs_) {
        if (grab.keycode == press->detail && grab.modifiers == state) {
            emit activated(grab.command);
            // The press ends here, so Qt does not also hand it to a window of its own, where the
            // same shortcut could act twice.
            return true;
        }
    }
    return false;
}
