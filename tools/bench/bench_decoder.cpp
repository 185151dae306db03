// SPDX-License-Identifier: GPL-3.0-or-later
// Open + Length of a 10-minute 320 kbps MP3 with and without its encoder
// tag, and the CPU time to decode 60 s of it against the mpg123 program on
// the same file in the same run.
#include "BenchTools.h"
#include "decoders/Mp3Decoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
// Times Mp3Decoder on two encodings of the same noise, one with lame's tag and one without. main
// has makeFiles provide both files first, then takes wall-clock medians for opening and for a far
// seek, and last compares the CPU time of decoding with that of mpg123. Each measurement uses a
// new decoder, so nothing one run has learned about the file helps the next. The CPU figures come
// from two separate counters, one for this process and one for its finished children.
constexpr int kRuns = 15;

// Makes the 10-minute files once and keeps them beside the build.
bool makeFiles(const QString& folder, QString* tagged, QString* untagged)
{
    QDir().mkpath(folder);
    const QString wav = folder + QStringLiteral("/ten.wav");
    *tagged = folder + QStringLiteral("/ten_tag.mp3");
    *untagged = folder + QStringLiteral("/ten_notag.mp3");
    // Both must exist; if either is missing, the two are made again from one new WAV file.
    if (QFileInfo::exists(*tagged) && QFileInfo::exists(*untagged))
        return true;
    std::puts("making the 10-minute test files (once)...");
    // The chain stops at the first step that fails and returns false. The WAV file, about 106 MB
    // (600 s x 44,100 x 4 bytes), is removed only once both encodings are made. In the second lame
    // call, -t leaves the tag out.
    return run(QStringLiteral("sox"),
               {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                QStringLiteral("16"), wav, QStringLiteral("synth"), QStringLiteral("600"),
                QStringLiteral("pinknoise"), QStringLiteral("vol"), QStringLiteral("0.3")}) &&
           run(QStringLiteral("lame"), {QStringLiteral("--quiet"), QStringLiteral("-b"),
                                        QStringLiteral("320"), wav, *tagged}) &&
           run(QStringLiteral("lame"),
               {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("320"),
                QStringLiteral("-t"), wav, *untagged}) &&
           QFile::remove(wav);
}

// Returns -1 as soon as an open fails; lengthMs then keeps what it held before that run.
double medianOpenMs(const QString& path, qint64* lengthMs)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        Mp3Decoder decoder;
        QString error;
        QElapsedTimer timer;
        timer.start();
        if (!decoder.open(path, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return -1;
        }
        *lengthMs = decoder.format().framesToMs(decoder.lengthFrames());
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With 15 runs this is the eighth smallest time, so a few slow runs do not move it.
    return times[times.size() / 2];
}

// A seek far into a long file: with a trusted tag there is no frame index yet.
double medianSeekMs(const QString& path, qint64 frame)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        // A new decoder each time, opened before the clock starts: only the seek is timed, and no
        // earlier seek can have made it cheaper.
        Mp3Decoder decoder;
        QString error;
        decoder.open(path, &error);
        QElapsedTimer timer;
        timer.start();
        decoder.seekFrame(frame);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double decodeCpuSeconds(const QString& path, qint64 frames)
{
    Mp3Decoder decoder;
    QString error;
    decoder.open(path, &error);
    std::vector<char> buffer(size_t(4096 * decoder.format().bytesPerFrame()));
    // Opening the file and making the buffer are already done, so only decoding is counted.
    const double start = cpuSeconds(RUSAGE_SELF);
    qint64 left = frames;
    while (left > 0) {
        // Asking for no more than is left stops at exactly the wanted frame: 2,646,000 frames are
        // 645 full chunks of 4,096 and a last one of 4,080. A file that ends sooner gives 0 and
        // ends the loop.
        const qint64 got = decoder.readFrames(buffer.data(), std::min<qint64>(left, 4096));
        if (got == 0)
            break;
        left -= got;
    }
    return cpuSeconds(RUSAGE_SELF) - start;
}

double mpg123CpuSeconds(const QString& path, int mpegFrames)
{
    // This counter takes in only children that have ended and been waited for. Starting from its
    // present value keeps sox, lame and earlier mpg123 runs out of the difference, which does
    // include mpg123's own start and opening of the file.
    const double start = cpuSeconds(RUSAGE_CHILDREN);
    run(QStringLiteral("mpg123"), {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("-n"),
                                   QString::number(mpegFrames), path});
    return cpuSeconds(RUSAGE_CHILDREN) - start;
}
} // namespace

int main(int argc, char** argv)
{
    // applicationDirPath below needs the application object to exist.
    QCoreApplication application(argc, argv);
    QString tagged, untagged;
    if (!makeFiles(QCoreApplication::applicationDirPath() + QStringLiteral("/bench-data"), &tagged,
                   &untagged)) {
        std::fprintf(stderr, "could not make the test files (sox and lame are needed)\n");
        return 1;
    }

    qint64 lengthTagged = 0, lengthUntagged = 0;
    const double openTagged = medianOpenMs(tagged, &lengthTagged);
    const double openUntagged = medianOpenMs(untagged, &lengthUntagged);
    std::printf("Open+Length, 10 min 320 kbps, with tag:    median %6.2f ms of %d runs "
                "(target < 50 ms, ratio %.2f), length %lld ms\n",
                openTagged, kRuns, openTagged / 50.0, static_cast<long long>(lengthTagged));
    std::printf("Open+Length, 10 min 320 kbps, without tag: median %6.2f ms of %d runs "
                "(target < 150 ms, ratio %.2f), length %lld ms\n",
                openUntagged, kRuns, openUntagged / 150.0, static_cast<long long>(lengthUntagged));

    std::printf("Seek to 9:00 right after Open, with tag: median %.2f ms; without tag: %.2f ms\n",
                medianSeekMs(tagged, 540 * 44100), medianSeekMs(untagged, 540 * 44100));

    // 60 s of audio: 2,646,000 frames, 2297 MPEG frames of 1152 samples.
    std::vector<double> ours, reference;
    // The two take turns, so that a change in the machine's speed during the run touches both.
    for (int i = 0; i < 5; ++i) {
        ours.push_back(decodeCpuSeconds(tagged, 60 * 44100));
        // 2,646,000 / 1,152 is 2,296.9, rounded up to 2,297 because mpg123 counts whole MPEG
        // frames; it decodes 144 samples more than ours.
        reference.push_back(mpg123CpuSeconds(tagged, 2297));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(reference.begin(), reference.end());
    // Index 2 is the median of the five sorted times, so this has to follow the sorting and change
    // with the number of runs.
    const double ratio = ours[2] / reference[2];
    std::printf("Decode 60 s: ours %.3f s CPU, mpg123 -t %.3f s CPU (medians of 5), "
                "ratio %.2f (target <= 1.2)\n",
                ours[2], reference[2], ratio);
    return 0;
}
