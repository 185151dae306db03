// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/GlobalShortcuts.h"

#include <QAbstractNativeEventFilter>
#include <QKeySequence>

#include <map>
#include <vector>

// The commands' keys taken from the whole X display (a passive grab on the
// root window), so that they work whichever window has the keyboard. A key
// another program holds is said once, and left to it.
class X11KeyGrab : public GlobalShortcuts, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    // Null without an X display.
    static std::unique_ptr<X11KeyGrab> make(const std::map<GlobalCommand, QKeySequence>& keys);
    ~X11KeyGrab() override;

    QString status() const override;
    // The keys taken, as the settings write them.
    QStringList grabbed() const;
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

private:
    struct Grab {
        GlobalCommand command;
        QKeySequence keys;
        quint8 keycode;
        quint16 modifiers;
    };
    X11KeyGrab() = default;
    void grabAll(const std::map<GlobalCommand, QKeySequence>& keys);

    std::vector<Grab> grabs_;
    QStringList held_; // keys another program holds
};
