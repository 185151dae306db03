// SPDX-License-Identifier: GPL-3.0-or-later
// The proof of work a publish needs: SHA-256s a second on one core, ours
// (libcrypto) and Qt's own, against `openssl speed -evp sha256` for 64-byte
// inputs in the same run (target: at least 0.8 of it); and the time to
// solve the server's usual target on every core of this machine.
#include "BenchTools.h"
#include "lyrics/ProofOfWork.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace
{
// A challenge's prefix as long as the server's (32 characters).
const QByteArray kPrefix = "8c3a5f0e2b9d4c1a7e6f0b3d5a9c2e41";
// What the server usually asks: about 16.8 million tries.
const QByteArray kUsualTarget = "000000FF00000000000000000000000000000000000000000000000000000000";
const QByteArray kImpossible = QByteArray(64, '0');

double oursOnOneCore()
{
    ProofOfWork work;
    QElapsedTimer clock;
    clock.start();
    work.start(kPrefix, *targetFromHex(kImpossible), 1);
    QThread::msleep(2000);
    const double tried = double(work.tried());
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    work.cancel();
    return tried / seconds;
}

double qtsOnOneCore()
{
    QElapsedTimer clock;
    clock.start();
    quint64 tried = 0;
    QByteArray input = kPrefix;
    while (clock.elapsed() < 2000) {
        for (int i = 0; i < 4096; ++i, ++tried) {
            input.resize(kPrefix.size());
            input += QByteArray::number(tried);
            const QByteArray hash = QCryptographicHash::hash(input, QCryptographicHash::Sha256);
            if (hash.at(0) == 0 && hash.at(1) == 0 && hash.at(2) == 0 && hash.at(3) == 0 &&
                hash.at(4) == 0 && hash.at(5) == 0 && hash.at(6) == 0 && hash.at(7) == 0)
                std::puts("(an impossible hash)");
        }
    }
    return double(tried) / (double(clock.nsecsElapsed()) / 1e9);
}

// openssl speed's figure for 64-byte inputs, in hashes a second; 0 when it
// cannot be run.
double opensslOnOneCore()
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("speed"), QStringLiteral("-seconds"), QStringLiteral("2"),
                   QStringLiteral("-bytes"), QStringLiteral("64"), QStringLiteral("-evp"),
                   QStringLiteral("sha256")});
    if (!openssl.waitForFinished(60000))
        return 0;
    const QString out = QString::fromLatin1(openssl.readAllStandardOutput());
    // "sha256   324328.45k": thousands of bytes a second.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^sha256\\s+([0-9.]+)k"),
                           QRegularExpression::MultilineOption)
            .match(out);
    return match.hasMatch() ? match.captured(1).toDouble() * 1000 / 64 : 0;
}

// Seconds to solve the usual target on every core, from a new prefix.
double solveOnce(int round)
{
    ProofOfWork work;
    QEventLoop loop;
    QObject::connect(&work, &ProofOfWork::solved, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    work.start(kPrefix + QByteArray::number(round), *targetFromHex(kUsualTarget));
    loop.exec();
    return double(clock.nsecsElapsed()) / 1e9;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!sha256Unavailable().isEmpty()) {
        std::printf("no SHA-256: %s\n", qPrintable(sha256Unavailable()));
        return 1;
    }
    const double openssl = opensslOnOneCore();
    const double ours = oursOnOneCore();
    const double qts = qtsOnOneCore();
    std::printf("SHA-256 on one core, 40-byte challenge inputs: ours (libcrypto) %.2f M/s, "
                "Qt's QCryptographicHash %.2f M/s; openssl speed -evp sha256, 64 bytes: %.2f M/s "
                "(target ours >= 0.8 of it, ratio %.2f; Qt's %.2f)\n",
                ours / 1e6, qts / 1e6, openssl / 1e6, openssl > 0 ? ours / openssl : 0,
                openssl > 0 ? qts / openssl : 0);
    std::vector<double> times;
    for (int round = 0; round < 9; ++round)
        times.push_back(solveOnce(round));
    double total = 0;
    for (double seconds : times)
        total += seconds;
    std::printf("The usual target (%s..., about %.1f million tries) on %d cores: median %.2f s, "
                "mean %.2f s, slowest %.2f s of 9 solves\n",
                kUsualTarget.left(8).constData(), expectedTries(*targetFromHex(kUsualTarget)) / 1e6,
                QThread::idealThreadCount(), median(times), total / 9,
                *std::max_element(times.begin(), times.end()));
    return 0;
}
