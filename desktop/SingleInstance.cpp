// SPDX-License-Identifier: GPL-3.0-or-later
#include "SingleInstance.h"

#include "Mpris.h"
#include "base/LocalPath.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QThread>

namespace
{
// How long a second launch waits for the running copy, which may still be
// putting its object on the bus, before it says that copy does not answer.
constexpr qint64 kHandOverPatienceMs = 3000;
constexpr qint64 kRetryMs = 100;
// A request the running copy takes this close to the end of the wait may
// be answered after this launch gave up: it is dropped too.
constexpr qint64 kLateMarginMs = 50;
constexpr qint64 kNsPerMs = 1000000;

Launch handOver(QDBusConnection bus, const QString& target, QString* refusal)
{
    // This launch says the copy does not answer only once giveUpAt has
    // passed, and the copy drops what it takes after the deadline it is
    // sent, which is sooner: a frozen copy that wakes later carries out
    // nothing its sender gave up on.
    const qint64 giveUpAt = steadyClockNs() + kHandOverPatienceMs * kNsPerMs;
    const qint64 deadline = giveUpAt - kLateMarginMs * kNsPerMs;
    for (;;) {
        const qint64 leftMs = (giveUpAt - steadyClockNs() + kNsPerMs - 1) / kNsPerMs;
        if (leftMs <= 0)
            return Launch::NotAnswering;
        // A plain message: an interface object would first ask for the
        // object's description, and wait 25 s for a copy that does not answer.
        QDBusMessage call = QDBusMessage::createMethodCall(
            MprisService::kServiceName, MprisService::kObjectPath,
            QStringLiteral("org.orvel.Orvel"), QStringLiteral("OpenBefore"));
        call << (target.isEmpty() ? QString() : fileUrlFor(target)) << qlonglong(deadline);
        const QDBusMessage reply = bus.call(call, QDBus::Block, int(leftMs));
        if (reply.type() == QDBusMessage::ReplyMessage)
            return Launch::HandedOver;
        if (reply.errorName() == QDBusError::errorString(QDBusError::InvalidArgs)) {
            *refusal = reply.errorMessage();
            return Launch::Refused;
        }
        // No answer in time, or no object behind the name yet: asked again
        // until the wait is over.
        const qint64 stillMs = (giveUpAt - steadyClockNs()) / kNsPerMs;
        if (stillMs > 0)
            QThread::msleep(quint64(qMin(kRetryMs, stillMs)));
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
