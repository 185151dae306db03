// SPDX-License-Identifier: GPL-3.0-or-later
#include "SingleInstance.h"

#include "Mpris.h"
#include "base/LocalPath.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QThread>

namespace
{
// How long a second launch waits for the running copy, which may still be
// putting its object on the bus, before it says that copy does not answer.
constexpr int kHandOverPatienceMs = 3000;
constexpr int kRetryMs = 100;

Launch handOver(QDBusConnection bus, const QString& target, QString* refusal)
{
    const QDeadlineTimer deadline(kHandOverPatienceMs);
    for (;;) {
        // A plain message: an interface object would first ask for the
        // object's description, and wait 25 s for a copy that does not answer.
        QDBusMessage call = QDBusMessage::createMethodCall(
            MprisService::kServiceName, MprisService::kObjectPath,
            QStringLiteral("org.orvel.Orvel"), QStringLiteral("OpenBefore"));
        // The running copy drops what it is given after this launch gave up
        // waiting: a frozen copy that wakes later does not carry it out.
        const qint64 patience = qMax<qint64>(1, deadline.remainingTime());
        call << (target.isEmpty() ? QString() : fileUrlFor(target))
             << qlonglong(steadyClockNs() + patience * 1000000);
        const QDBusMessage reply = bus.call(call, QDBus::Block, int(patience));
        if (reply.type() == QDBusMessage::ReplyMessage)
            return Launch::HandedOver;
        if (reply.errorName() == QDBusError::errorString(QDBusError::InvalidArgs)) {
            *refusal = reply.errorMessage();
            return Launch::Refused;
        }
        // No answer in time, or no object behind the name yet.
        if (deadline.remainingTime() <= kRetryMs)
            return Launch::NotAnswering;
        QThread::msleep(kRetryMs);
    }
}
} // namespace

Launch claimOrHandOver(const QString& target, QString* refusal)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return Launch::Alone;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> claimed =
        bus.interface()->registerService(MprisService::kServiceName,
                                         QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (claimed.isValid() && claimed.value() == QDBusConnectionInterface::ServiceRegistered)
        return Launch::First;
    // A copy that holds the name but does not answer is not joined by a
    // second player, which would set the volume and write the settings too.
    return handOver(bus, target, refusal);
}
