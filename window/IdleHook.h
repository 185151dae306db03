// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// Emits Idle once each time the thread's event loop has handled what was
// waiting and is about to sleep. A pass never starts inside another one.
class IdleHook : public QObject
{
    Q_OBJECT
public:
    explicit IdleHook(QObject* parent = nullptr);

signals:
    void idle();

private:
    void onAboutToBlock();
    bool inPass_ = false;
};
