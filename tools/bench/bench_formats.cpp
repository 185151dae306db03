// FLAC, Ogg Vorbis and Opus: the CPU time to decode 60 s of each against the
// format's own command-line decoder on the same file in the same run, and
// whether the length is the sample count the encoder wrote. Then the cost of
// opening an MP3 track cut from the same encoding as the one before it, and
// of a track change without a gap in a folder of 2,000 tracks against one
// of 20.
#include "BenchTools.h"
#include "decoders/AudioFile.h"
#include "playback/NullAudioOutput.h"
#include "playback/Player.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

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
    const QString folder =
        QCoreApplication::applicationDirPath() + QStringLiteral("/bench-formats");
    QDir().mkpath(folder);
    const QString flac = folder + QStringLiteral("/minute.flac");
    const QString ogg = folder + QStringLiteral("/minute.ogg");
    const QString opus = folder + QStringLiteral("/minute.opus");
    if (!makeMinuteFiles(folder))
        return 1;
    const QString sink = QStringLiteral("/dev/null");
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

    const QString track = QStringLiteral(ORVEL_TEST_DATA "/one_second.flac");
    for (int tracks : {20, 2000}) {
        const Joint joint = measureJoints(track, tracks);
        std::printf("track change without a gap, folder of %d: %.2f ms of work, shown %.0f ms "
                    "after the joint is heard\n",
                    tracks, joint.workMs, joint.lateMs);
    }
    return 0;
}
