#pragma once

// What the benchmarks share: CPU time, running a reference program, medians,
// the minute of sound in each format.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

// CPU seconds (user and system) of RUSAGE_SELF or RUSAGE_CHILDREN so far.
inline double cpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs program to its end; true when it exited 0.
inline bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// 60 s of pink noise, 44.1 kHz stereo, as minute.flac, .ogg, .opus and .mp3
// (LAME-tagged) in folder; made once, kept for the next run.
inline bool makeMinuteFiles(const QString& folder)
{
    const QString wav = folder + QStringLiteral("/minute.wav");
    const auto file = [&folder](const char* suffix) {
        return folder + QStringLiteral("/minute.") + QLatin1String(suffix);
    };
    if (QFileInfo::exists(file("mp3")))
        return true;
    std::puts("making the 60 s test files (once)...");
    const bool made =
        run(QStringLiteral("sox"),
            {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
             QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"), QStringLiteral("16"),
             wav, QStringLiteral("synth"), QStringLiteral("60"), QStringLiteral("pinknoise"),
             QStringLiteral("vol"), QStringLiteral("0.3")}) &&
        run(QStringLiteral("flac"), {QStringLiteral("-s"), QStringLiteral("-f"), wav,
                                     QStringLiteral("-o"), file("flac")}) &&
        run(QStringLiteral("oggenc"),
            {QStringLiteral("-Q"), wav, QStringLiteral("-o"), file("ogg")}) &&
        run(QStringLiteral("opusenc"), {QStringLiteral("--quiet"), wav, file("opus")}) &&
        run(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, file("mp3")});
    QFile::remove(wav);
    return made;
}
