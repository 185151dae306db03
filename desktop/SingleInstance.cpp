#include "SingleInstance.h"

#include "Mpris.h"
#include "base/LocalPath.h"

#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QThread>

namespace
{
// The running copy may still be putting its object on the bus.
constexpr int kHandOverPatienceMs = 3000;
constexpr int kCallTimeoutMs = 5000;

bool handOver(QDBusConnection bus, const QString& target)
{
    const QDeadlineTimer deadline(kHandOverPatienceMs);
    for (;;) {
        QDBusInterface running(MprisService::kServiceName, MprisService::kObjectPath,
                               target.isEmpty() ? QStringLiteral("org.mpris.MediaPlayer2")
                                                : QStringLiteral("org.orvel.Orvel"),
                               bus);
        running.setTimeout(kCallTimeoutMs);
        const QDBusMessage reply = target.isEmpty()
                                       ? running.call(QStringLiteral("Raise"))
                                       : running.call(QStringLiteral("Open"), fileUrlFor(target));
        if (reply.type() == QDBusMessage::ReplyMessage || deadline.hasExpired())
            return reply.type() == QDBusMessage::ReplyMessage;
        QThread::msleep(100);
    }
}
} // namespace

Launch claimOrHandOver(const QString& target)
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
    if (handOver(bus, target))
        return Launch::HandedOver;
    // A copy that holds the name but does not answer: play here, without the bus.
    return Launch::Alone;
}
