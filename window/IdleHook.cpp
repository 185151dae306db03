#include "window/IdleHook.h"

#include <QAbstractEventDispatcher>
#include <QThread>

IdleHook::IdleHook(QObject* parent) : QObject(parent)
{
    connect(QAbstractEventDispatcher::instance(thread()), &QAbstractEventDispatcher::aboutToBlock,
            this, &IdleHook::OnAboutToBlock);
}

void IdleHook::OnAboutToBlock()
{
    if (inPass_)
        return;
    inPass_ = true;
    emit Idle();
    inPass_ = false;
}
