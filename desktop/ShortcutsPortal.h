// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "GlobalShortcuts.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QMap>
#include <QVariantMap>

#include <map>

// The commands' keys from the desktop portal's GlobalShortcuts (KDE Plasma
// 5.27, GNOME 48 and later): a session made, the commands bound with the
// keys Orvel prefers, which the user confirms or changes in the desktop's
// own dialog; the desktop then says when one is pressed, whoever has the
// keyboard. Without a portal, status() says so.
class ShortcutsPortal : public GlobalShortcuts
{
    Q_OBJECT
public:
    ShortcutsPortal(const QDBusConnection& bus, const std::map<GlobalCommand, QKeySequence>& keys,
                    QObject* parent = nullptr);
    ~ShortcutsPortal() override;

    QString status() const override;
    // The commands bound, by their id, with the keys the desktop gives them.
    QMap<QString, QString> bound() const { return bound_; }
    // The portal's form of keys: "CTRL+ALT+SHIFT+p".
    static QString triggerOf(const QKeySequence& keys);

signals:
    void boundChanged();

private slots:
    // Response(u response, a{sv} results) to CreateSession, BindShortcuts.
    void onCreated(const QDBusMessage& message);
    void onBound(const QDBusMessage& message);
    // Activated(o session, s id, t timestamp, a{sv} options).
    void onActivated(const QDBusMessage& message);

private:
    // The path the portal answers a request on, listened to before it is sent.
    QString requestPath(const QString& token) const;
    void bind();

    QDBusConnection bus_;
    std::map<GlobalCommand, QKeySequence> keys_;
    QString session_;
    QMap<QString, QString> bound_;
    QString failure_;
};
