// SPDX-License-Identifier: GPL-3.0-or-later
// FLAC (16 and 24 bits), Ogg Vorbis, Opus, M4A (AAC, ALAC), raw AAC and
// WavPack: the CPU time to decode 60 s of each against the format's own
// command-line decoder (FFmpeg's for M4A and AAC, and faad2's for AAC) on
// the same file in the same run, whether the length is the sample count the
// encoder wrote, and whether a seek lands on the sample. Then the cost of
// opening an MP3 track cut from the same encoding as the one before it, and
// of a track change without a gap in a folder of 2,000 tracks against one
// of 20.
#include "BenchTools.h"
#include "decoders/AudioFile.h"
#include "decoders/FfmpegLoader.h"
#include "playback/NullAudioOutput.h"
#include "playback/Player.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kRuns = 5;

// Decodes all of path; the frames it gave.
qint64 decodeAll(const QString& path)
{
    QString error;
    const std::unique_ptr<AudioDecoder> decoder = openAudioFile(path, &error);
    if (!decoder) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return -1;
    }
    std::vector<char> chunk(size_t(4096 * decoder->format().bytesPerFrame()));
    qint64 frames = 0;
    while (const qint64 got = decoder->readFrames(chunk.data(), 4096))
        frames += got;
    return frames == decoder->lengthFrames() ? frames : -frames;
}

struct Format {
    const char* name;
    QString file;
    qint64 expectedFrames;
    QString program;
    QStringList arguments;
};

// A track change without a gap, on the window's thread, with the output's
// clock running in real time: what the player does once the output has
// played past the joint (show the next track, read its lyrics, open the one
// after it), and how far into the next track it shows it. Medians over 10
// joints.
struct Joint {
    double workMs;
    double lateMs;
};
Joint measureJoints(const QString& track, int tracks)
{
    QTemporaryDir dir;
    for (int i = 0; i < tracks; ++i)
        QFile::link(track, dir.filePath(QStringLiteral("%1.flac").arg(i, 4, 10, QLatin1Char('0'))));
    auto output = std::make_unique<NullAudioOutput>(NullAudioOutput::Clock::RealTime);
    output->setBufferMs(500);
    Player player(std::move(output));
    QSignalSpy changes(&player, &Player::trackChanged);
    player.scanFolder(dir.path());
    player.play();
    std::vector<double> work;
    std::vector<double> late;
    while (work.size() < 10) {
        const qsizetype before = changes.size();
        QElapsedTimer timer;
        timer.start();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (changes.size() != before) {
            work.push_back(double(timer.nsecsElapsed()) / 1e6);
            late.push_back(double(player.position()));
        }
    }
    return {median(work), median(late)};
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    setDecoderModuleFolders({QStringLiteral(ORVEL_BUILD_DIR)});
    const QString folder =
        QCoreApplication::applicationDirPath() + QStringLiteral("/bench-formats");
    QDir().mkpath(folder);
    const QString flac = folder + QStringLiteral("/minute.flac");
    const QString ogg = folder + QStringLiteral("/minute.ogg");
    const QString opus = folder + QStringLiteral("/minute.opus");
    if (!makeMinuteFiles(folder))
        return 1;
    if (!makeAlbumMinuteFiles(folder))
        return 1;
    const QString m4a = folder + QStringLiteral("/minute.m4a");
    const QString alac = folder + QStringLiteral("/minute-alac.m4a");
    const QString adts = folder + QStringLiteral("/minute.aac");
    const QString wv = folder + QStringLiteral("/minute.wv");
    const QString flac24 = folder + QStringLiteral("/minute24.flac");
    const QString sink = QStringLiteral("/dev/null");
    // FFmpeg's own program decoding to nothing, as its null muxer does.
    const auto ffmpegNull = [](const QString& file) {
        return QStringList{
            QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file,
            QStringLiteral("-f"), QStringLiteral("null"),  QStringLiteral("-")};
    };
    const std::vector<Format> formats = {
        {"FLAC",
         flac,
         60 * 44100,
         QStringLiteral("flac"),
         {QStringLiteral("-s"), QStringLiteral("-d"), QStringLiteral("-f"), QStringLiteral("-o"),
          folder + QStringLiteral("/out.wav"), flac}},
        {"Ogg Vorbis",
         ogg,
         60 * 44100,
         QStringLiteral("oggdec"),
         {QStringLiteral("-Q"), QStringLiteral("-o"), sink, ogg}},
        {"Opus",
         opus,
         60 * 48000,
         QStringLiteral("opusdec"),
         {QStringLiteral("--quiet"), opus, sink}},
        {"FLAC 24",
         flac24,
         60 * 48000,
         QStringLiteral("flac"),
         {QStringLiteral("-s"), QStringLiteral("-d"), QStringLiteral("-f"), QStringLiteral("-o"),
          folder + QStringLiteral("/out.wav"), flac24}},
        {"M4A AAC", m4a, 60 * 44100, QStringLiteral("ffmpeg"), ffmpegNull(m4a)},
        {"M4A AAC",
         m4a,
         60 * 44100,
         QStringLiteral("faad"),
         {QStringLiteral("-q"), QStringLiteral("-o"), sink, m4a}},
        {"M4A ALAC", alac, 60 * 44100, QStringLiteral("ffmpeg"), ffmpegNull(alac)},
        // Raw AAC plays whole: a packet of delay, and padding to the last
        // whole packet, are sound to it (2,585 packets of 1,024).
        {"ADTS AAC", adts, (60 * 44100 + 1023) / 1024 * 1024 + 1024, QStringLiteral("ffmpeg"),
         ffmpegNull(adts)},
        {"WavPack",
         wv,
         60 * 44100,
         QStringLiteral("wvunpack"),
         {QStringLiteral("-q"), QStringLiteral("-y"), wv, QStringLiteral("-o"),
          folder + QStringLiteral("/out.wav")}},
    };
    std::puts("decoding 60 s (CPU seconds, median of 5; the format's own decoder beside it):");
    for (const Format& format : formats) {
        std::vector<double> ours;
        std::vector<double> theirs;
        qint64 frames = 0;
        for (int i = 0; i < kRuns; ++i) {
            const double before = cpuSeconds(RUSAGE_SELF);
            frames = decodeAll(format.file);
            ours.push_back(cpuSeconds(RUSAGE_SELF) - before);
            const double childBefore = cpuSeconds(RUSAGE_CHILDREN);
            if (!run(format.program, format.arguments))
                return 1;
            theirs.push_back(cpuSeconds(RUSAGE_CHILDREN) - childBefore);
        }
        std::printf("  %-10s ours %.3f s, %s %.3f s (%.2fx); length %s (%lld frames)\n",
                    format.name, median(ours), qPrintable(format.program), median(theirs),
                    median(ours) / median(theirs),
                    frames == format.expectedFrames ? "exact" : "WRONG", qint64(frames));
    }
    QFile::remove(folder + QStringLiteral("/out.wav"));

    // A seek to 30 s against the decode from the start: the very samples for
    // the lossless formats; for AAC, how far below the sound it lies (its
    // decoder makes up noise for noisy bands at random).
    std::puts("a seek to 30 s against the decode from the start:");
    for (const QString& file : {flac24, m4a, alac, adts, wv}) {
        QString why;
        const std::unique_ptr<AudioDecoder> whole = openAudioFile(file, &why);
        const std::unique_ptr<AudioDecoder> sought = openAudioFile(file, &why);
        if (!whole || !sought) {
            std::fprintf(stderr, "%s\n", qPrintable(why));
            return 1;
        }
        const PcmFormat shape = whole->format();
        const qint64 at = 30 * qint64(shape.sampleRate);
        std::vector<char> skip(size_t(4096 * shape.bytesPerFrame()));
        for (qint64 done = 0; done < at;)
            done += whole->readFrames(skip.data(), qMin<qint64>(4096, at - done));
        sought->seekFrame(at);
        const qint64 frames = 10 * shape.sampleRate;
        std::vector<char> a(size_t(frames * shape.bytesPerFrame()));
        std::vector<char> b(a.size());
        qint64 gotA = 0;
        qint64 gotB = 0;
        while (gotA < frames)
            gotA += whole->readFrames(a.data() + gotA * shape.bytesPerFrame(), frames - gotA);
        while (gotB < frames)
            gotB += sought->readFrames(b.data() + gotB * shape.bytesPerFrame(), frames - gotB);
        if (a == b) {
            std::printf("  %-18s the same samples\n", qPrintable(QFileInfo(file).fileName()));
            continue;
        }
        double signal = 0;
        double noise = 0;
        const auto* fa = reinterpret_cast<const float*>(a.data());
        const auto* fb = reinterpret_cast<const float*>(b.data());
        for (size_t i = 0; i < a.size() / 4; ++i) {
            signal += double(fa[i]) * fa[i];
            noise += double(fa[i] - fb[i]) * (fa[i] - fb[i]);
        }
        std::printf("  %-18s %.1f dB below the sound\n", qPrintable(QFileInfo(file).fileName()),
                    10 * std::log10(signal / qMax(noise, 1e-20)));
    }

    // Two 5-minute MP3 tracks from `lame --nogap`: the second opened to
    // follow the first (the first's last frames read ahead of it) and on
    // its own, on the window's thread when the next track is queued.
    const QString first = folder + QStringLiteral("/side_a.mp3");
    const QString second = folder + QStringLiteral("/side_b.mp3");
    if (!QFileInfo::exists(second)) {
        std::puts("making two 5-minute MP3 tracks with lame --nogap (once)...");
        const QString wavA = folder + QStringLiteral("/side_a.wav");
        const QString wavB = folder + QStringLiteral("/side_b.wav");
        for (const QString& wavFile : {wavA, wavB})
            if (!run(QStringLiteral("sox"),
                     {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                      QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-b"),
                      QStringLiteral("16"), wavFile, QStringLiteral("synth"), QStringLiteral("300"),
                      QStringLiteral("pinknoise"), QStringLiteral("vol"), QStringLiteral("0.3")}))
                return 1;
        if (!run(QStringLiteral("lame"),
                 {QStringLiteral("--quiet"), QStringLiteral("--nogap"), wavA, wavB}))
            return 1;
        QFile::remove(wavA);
        QFile::remove(wavB);
    }
    QString error;
    const std::unique_ptr<AudioDecoder> previous = openAudioFile(first, &error);
    if (!previous) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::vector<double> after;
    std::vector<double> alone;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        openAudioFile(second, &error, previous.get());
        after.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        openAudioFile(second, &error);
        alone.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("opening a 5-minute MP3 track (untagged, %.1f MB) to follow the one cut before "
                "it: %.1f ms; on its own %.1f ms (median of %d)\n",
                double(QFileInfo(second).size()) / 1e6, median(after), median(alone), kRuns);

    // A folder scan of 2,000 tracks: 1,500 files of five formats and 50 album
    // images of 10 tracks with their cue sheets, against 2,000 files alone.
    {
        const QStringList kinds = {QStringLiteral(ORVEL_TEST_DATA "/one_second.mp3"),
                                   QStringLiteral(ORVEL_TEST_DATA "/one_second.flac"),
                                   QStringLiteral(ORVEL_TEST_DATA "/one_second.ogg"), m4a, wv};
        const QStringList suffixes = {QStringLiteral("mp3"), QStringLiteral("flac"),
                                      QStringLiteral("ogg"), QStringLiteral("m4a"),
                                      QStringLiteral("wv")};
        QTemporaryDir mixed;
        QTemporaryDir plain;
        for (int i = 0; i < 2000; ++i) {
            const int kind = i % 5;
            const QString name =
                QStringLiteral("%1 track.%2").arg(i, 4, 10, QLatin1Char('0')).arg(suffixes[kind]);
            QFile::link(kinds[kind], plain.filePath(name));
            if (i < 1500)
                QFile::link(kinds[kind], mixed.filePath(name));
        }
        QByteArray sheet = "PERFORMER \"Band\"\nTITLE \"Album\"\nFILE \"x.wav\" WAVE\n";
        for (int t = 1; t <= 10; ++t)
            sheet += QStringLiteral("TRACK %1 AUDIO\nTITLE \"Song %1\"\nINDEX 01 00:%2:00\n")
                         .arg(t, 2, 10, QLatin1Char('0'))
                         .arg((t - 1) * 5, 2, 10, QLatin1Char('0'))
                         .toUtf8();
        for (int i = 0; i < 50; ++i) {
            const QString base =
                mixed.filePath(QStringLiteral("image %1").arg(i, 2, 10, QLatin1Char('0')));
            QFile::link(flac24, base + QStringLiteral(".flac"));
            QFile cue(base + QStringLiteral(".cue"));
            if (cue.open(QIODevice::WriteOnly))
                cue.write(sheet);
        }
        const auto scan = [](const QString& folder, int* rows) {
            Player player(std::make_unique<NullAudioOutput>());
            std::vector<double> times;
            for (int i = 0; i < kRuns; ++i) {
                QElapsedTimer timer;
                timer.start();
                player.scanFolder(folder);
                times.push_back(double(timer.nsecsElapsed()) / 1e6);
            }
            *rows = player.fileCount();
            return median(times);
        };
        int mixedRows = 0;
        int plainRows = 0;
        const double mixedMs = scan(mixed.path(), &mixedRows);
        const double plainMs = scan(plain.path(), &plainRows);
        // One image whose sheet lists 10,000 tracks.
        QTemporaryDir huge;
        QFile::link(flac24, huge.filePath(QStringLiteral("image.flac")));
        QByteArray many = "FILE \"image.flac\" WAVE\n";
        for (int t = 1; t <= 10000; ++t)
            many += QStringLiteral("TRACK %1 AUDIO\nTITLE \"Song %1\"\nINDEX 01 %2:%3:00\n")
                        .arg(t)
                        .arg(t / 60)
                        .arg(t % 60, 2, 10, QLatin1Char('0'))
                        .toUtf8();
        QFile hugeSheet(huge.filePath(QStringLiteral("image.cue")));
        if (hugeSheet.open(QIODevice::WriteOnly))
            hugeSheet.write(many);
        hugeSheet.close();
        int hugeRows = 0;
        const double hugeMs = scan(huge.path(), &hugeRows);
        std::printf(
            "folder scan: one image whose cue sheet lists 10,000 tracks, %d rows: %.1f ms\n",
            hugeRows, hugeMs);
        std::printf(
            "folder scan: 1,500 files of five formats and 50 images with cue sheets, %d "
            "tracks: %.1f ms; 2,000 files alone, %d tracks: %.1f ms (%.2fx; median of %d)\n",
            mixedRows, mixedMs, plainRows, plainMs, mixedMs / plainMs, kRuns);
    }

    const QString track = QStringLiteral(ORVEL_TEST_DATA "/one_second.flac");
    for (int tracks : {20, 2000}) {
        const Joint joint = measureJoints(track, tracks);
        std::printf("track change without a gap, folder of %d: %.2f ms of work, shown %.0f ms "
                    "after the joint is heard\n",
                    tracks, joint.workMs, joint.lateMs);
    }
    return 0;
}
