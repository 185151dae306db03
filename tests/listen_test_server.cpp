// SPDX-License-Identifier: GPL-3.0-or-later
// The tests' ListenBrainz server as a program of its own, for tests that
// run the real player (and kill it):
//   listen-test-server PORT_FILE           serves, the user "alice" with
//                                          the token "good-token"; prints
//                                          its address to PORT_FILE; takes
//                                          commands on standard input, one
//                                          a line: away, back, silent N,
//                                          count (prints the listens stored)
//   listen-test-server --keep-token SERVER TOKEN
//                                          keeps TOKEN in the Secret Service
//                                          as the player reads it
#include "ListenServer.h"
#include "listens/TokenStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.value(1) == u"--keep-token" && arguments.size() == 4) {
        SecretServiceTokenStore store;
        int code = 1;
        store.write(arguments[2], arguments[3].toUtf8(), [&code](bool kept, const QString& why) {
            if (!kept)
                std::fprintf(stderr, "not kept: %s\n", qPrintable(why));
            code = kept ? 0 : 1;
            QCoreApplication::quit();
        });
        app.exec();
        return code;
    }
    if (arguments.size() != 2)
        return 2;
    ListenServer server;
    server.addUser("good-token", QStringLiteral("alice"));
    QFile portFile(arguments[1]);
    if (!portFile.open(QIODevice::WriteOnly))
        return 1;
    portFile.write(server.address().toUtf8() + '\n');
    portFile.close();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &input, [&] {
        char block[256];
        const ssize_t got = ::read(STDIN_FILENO, block, sizeof block);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(block, qsizetype(got));
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> words = pending.left(end).trimmed().split(' ');
            pending.remove(0, end + 1);
            if (words.value(0) == "away")
                server.setAway(true);
            else if (words.value(0) == "back")
                server.setAway(false);
            else if (words.value(0) == "silent")
                server.takeAndKeepSilent(words.value(1).toInt());
            else if (words.value(0) == "count")
                std::printf("%lld\n", (long long)server.listens().size());
            std::fflush(stdout);
        }
    });
    return app.exec();
}
