// SPDX-License-Identifier: GPL-3.0-or-later
// 10,000 listens made offline, waiting on disk, sent when the server is
// back: the time until the last is taken, and the requests it took (the
// server takes at most 1,000 a request). The server is the tests' own,
// speaking ListenBrainz's API on the loopback.
#include "ListenServer.h"
#include "listens/ListenSender.h"
#include "lyrics/HttpGet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setHttpModuleFolders({QStringLiteral(ORVEL_BUILD_DIR)});
    constexpr int kListens = 10000;
    QTemporaryDir dir;
    ListenQueue queue(dir.filePath(QStringLiteral("listens")));
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kListens; ++i) {
        Listen listen;
        listen.listenedAt = 1767225600 + i * 240;
        listen.artist = QStringLiteral("周杰倫");
        listen.title = QStringLiteral("Song %1").arg(i);
        listen.album = QStringLiteral("葉惠美");
        listen.durationMs = 240000;
        if (!queue.add(listen, nullptr))
            return 1;
    }
    const double keptMs = double(clock.nsecsElapsed()) / 1e6;
    ListenServer server;
    server.addUser("token", QStringLiteral("alice"));
    ListenSender sender(queue, [](QString* error) { return loadHttpGet(error); });
    clock.restart();
    sender.setAccount(
        ListenSender::Account{QUrl(server.address()), "token", QStringLiteral("alice")});
    while (server.listens().size() < kListens && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    while (sender.waitingCount() > 0 && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double sentMs = double(clock.nsecsElapsed()) / 1e6;
    std::printf("10,000 waiting listens: kept on disk in %.0f ms; sent in %.0f ms in %d requests "
                "(the server takes at most 1,000 a request: 10 at the least), %lld taken, %d "
                "left waiting\n",
                keptMs, sentMs, server.submits(), (long long)server.listens().size(),
                sender.waitingCount());
    return server.listens().size() == kListens && sender.waitingCount() == 0 ? 0 : 1;
}
