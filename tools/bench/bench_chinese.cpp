// SPDX-License-Identifier: GPL-3.0-or-later
// Chinese lyrics in another script: what loading OpenCC and its Taiwan
// dictionaries costs (time, resident memory), and converting a 100-line
// song, the first one after loading and the usual one, against the 5 ms
// a song may take.
#include "BenchTools.h"
#include "lyrics/ChineseScript.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace
{
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString song;
    for (int i = 0; i < 100; ++i)
        song +=
            QStringLiteral(
                "[%1:%2.00]<%1:%2.00>我们的爱 <%1:%2.50>在软件里 <%1:%3.00>头发和鼠标 千里之外\n")
                .arg(i / 30, 2, 10, QLatin1Char('0'))
                .arg(i * 2 % 60, 2, 10, QLatin1Char('0'))
                .arg(i * 2 % 60 + 1, 2, 10, QLatin1Char('0'));
    const std::vector<LyricRow> rows = parseLyrics(song);
    const double before = residentMb();
    ScriptConverter converter(ChineseScript::Taiwan);
    QElapsedTimer timer;
    timer.start();
    converter.convert(QStringLiteral("软件")); // loads the library and its dictionaries
    const double loadMs = double(timer.nsecsElapsed()) / 1e6;
    const double loaded = residentMb();
    timer.restart();
    converter.convert(rows);
    const double firstMs = double(timer.nsecsElapsed()) / 1e6;
    std::vector<double> times;
    for (int i = 0; i < 20; ++i) {
        timer.restart();
        converter.convert(rows);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("Chinese to Traditional (Taiwan): loading OpenCC %.1f ms, +%.1f MB resident; a "
                "100-line song with word times %.2f ms the first time after loading, %.2f ms "
                "(median of 20) after (target 5 ms)\n",
                loadMs, loaded - before, firstMs, median(times));
    return 0;
}
