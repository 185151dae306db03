// SPDX-License-Identifier: GPL-3.0-or-later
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
    // Adds whole seconds and microseconds apart: 1 s 700000 us of user time and 0 s 500000 us of
    // system time give 1 + 1.2 = 2.2. The count runs from the start of the process, so the cost of
    // one piece of work is the difference of two calls. RUSAGE_CHILDREN takes in a child only once
    // it has ended and been waited for, as it has when run() returns true.
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs program to its end; true when it exited 0.
inline bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Errors of the program show on our own stderr; its standard output stays in the QProcess and
    // is dropped with it.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    // -1 waits without a time limit, where the default gives up after 30 s. A program that could
    // not be started makes the wait return false, and the exit code means something only after a
    // normal exit, so that is asked first.
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Resident memory now, in KB.
inline long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Files under /proc report a size of 0, so the text is read whole and then split.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Takes a copy, so the caller's order stays as it was. Needs at least one value. An even count
// gives the upper of the two middle ones: 4, 1, 3, 2 sorts to 1, 2, 3, 4, and index 2 holds 3.
inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// 60 s of pink noise, 44.1 kHz stereo, as minute.flac, .ogg, .opus and .mp3
// (LAME-tagged) in folder; made once, kept for the next run.
// The same minute in the album formats: AAC and ALAC in M4A, raw AAC,
// WavPack, WAV, and FLAC of 24 bits.
inline bool makeAlbumMinuteFiles(const QString& folder)
{
    const QString wav = folder + QStringLiteral("/minute.wav"); // kept: WAV is a format too
    const QString wav24 = folder + QStringLiteral("/minute-album24.wav");
    const auto file = [&folder](const char* name) { return folder + QLatin1String(name); };
    // The 24-bit FLAC is made last, so it stands for the whole set. The WAV is asked for by itself
    // because makeMinuteFiles() writes and removes the same path.
    if (QFileInfo::exists(file("/minute24.flac")) && QFileInfo::exists(wav))
        return true;
    std::puts("making the 60 s files of the album formats (once)...");
    // Goes after the output file, where sox expects its effects.
    const QStringList noise = {QStringLiteral("synth"), QStringLiteral("60"),
                               QStringLiteral("pinknoise"), QStringLiteral("vol"),
                               QStringLiteral("0.3")};
    const QString ffmpeg = QStringLiteral("ffmpeg");
    // -y overwrites what an earlier, broken-off run left, instead of asking.
    const QStringList quiet = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                               QStringLiteral("-i"), wav};
    // The first failure stops the chain. The 24-bit source is synthesized by itself at 48 kHz, not
    // converted from the 16-bit WAV.
    const bool made =
        run(QStringLiteral("sox"),
            QStringList{QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                        QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                        QStringLiteral("16"), wav} +
                noise) &&
        run(QStringLiteral("sox"),
            QStringList{QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("48000"),
                        QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                        QStringLiteral("24"), wav24} +
                noise) &&
        run(ffmpeg, quiet + QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"),
                                        QStringLiteral("-b:a"), QStringLiteral("192k"),
                                        file("/minute.m4a")}) &&
        run(ffmpeg, quiet + QStringList{QStringLiteral("-c:a"), QStringLiteral("alac"),
                                        file("/minute-alac.m4a")}) &&
        run(ffmpeg, quiet + QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"),
                                        QStringLiteral("-b:a"), QStringLiteral("192k"),
                                        QStringLiteral("-f"), QStringLiteral("adts"),
                                        file("/minute.aac")}) &&
        run(QStringLiteral("wavpack"), {QStringLiteral("-q"), QStringLiteral("-y"), wav,
                                        QStringLiteral("-o"), file("/minute.wv")}) &&
        run(QStringLiteral("sox"), {wav24, file("/minute24.flac")});
    QFile::remove(wav24);
    return made;
}

inline bool makeMinuteFiles(const QString& folder)
{
    const QString wav = folder + QStringLiteral("/minute.wav");
    const auto file = [&folder](const char* suffix) {
        return folder + QStringLiteral("/minute.") + QLatin1String(suffix);
    };
    // The MP3 comes last in the chain below, so finding it means the earlier steps succeeded.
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
    // Goes on failure too. After this makeAlbumMinuteFiles() finds no WAV and makes its whole set
    // again.
    QFile::remove(wav);
    return made;
}
