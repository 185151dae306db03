// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>

// Whether a compositor draws the desktop, so that the transparent pixels of
// a window show what lies under it. On X11 a compositor owns the selection
// _NET_WM_CM_S0; it is asked again every two seconds while watching, since
// one may start or end at any time. Wayland is always composited; other
// platforms (offscreen) are taken as not.
class CompositorWatch : public QObject
{
    Q_OBJECT
public:
    explicit CompositorWatch(QObject* parent = nullptr);

    bool isActive() const { return active_; }
    // Asking costs a round trip to the display: only while someone cares.
    void setWatching(bool on);

signals:
    void changed(bool active);

private:
    bool ask();

    QTimer poll_;
    bool active_ = false;
    quint32 selection_ = 0; // the selection's atom, once known
};
