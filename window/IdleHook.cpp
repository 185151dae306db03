// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/IdleHook.h"

#include <QAbstractEventDispatcher>
#include <QThread>

// Turns the dispatcher's aboutToBlock into idle(); inPass_ stays set while slots run, so an event
// loop nested there emits nothing more.
IdleHook::IdleHook(QObject* parent) : QObject(parent)
{
    connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock,
            this, &IdleHook::onAboutToBlock);
}

void IdleHook::onAboutToBlock()
{
    if (inPass_)
        return;
    inPass_ = true;
    emit idle();
    inPass_ = false;
}
