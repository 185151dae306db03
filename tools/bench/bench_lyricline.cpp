// SPDX-License-Identifier: GPL-3.0-or-later
// What one frame of the lyric line costs (the sung part and scroll worked
// out, and the label painted) for lines of growing length, with word times
// and without; and the first frame of the longest line a lyrics file may
// hold, when it is laid out.
#include "playback/NullAudioOutput.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
constexpr qint64 kFrameMs = 33;

struct Window {
    NullAudioOutput* output = nullptr;
    std::unique_ptr<MainWindow> mainWindow;
    explicit Window(const QString& settingsFolder)
    {
        Platform platform;
        platform.makeAudioOutput = [this] {
            auto made = std::make_unique<NullAudioOutput>(NullAudioOutput::Clock::Manual);
            output = made.get();
            return made;
        };
        platform.settingsFolder = settingsFolder;
        platform.showError = [](const QString& message) {
            std::fprintf(stderr, "error: %s\n", qPrintable(message));
        };
        mainWindow = std::make_unique<MainWindow>(platform);
        mainWindow->show();
    }
};

QByteArray timeTag(char open, qint64 ms, char close)
{
    return QStringLiteral("%1%2:%3.%4%5")
        .arg(QLatin1Char(open))
        .arg(ms / 60000, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 10 % 100, 2, 10, QLatin1Char('0'))
        .arg(QLatin1Char(close))
        .toUtf8();
}

// One line at 0.1 s whose words are sung evenly over the next 2.8 s.
QByteArray karaokeLine(int words)
{
    QByteArray line = timeTag('[', 100, ']');
    for (int k = 0; k < words; ++k)
        line += timeTag('<', 100 + qint64(k) * 2800 / words, '>') + "word" + QByteArray::number(k) +
                ' ';
    return line + '\n';
}

struct Frames {
    double first = 0;
    double median = 0;
    double max = 0;
};

// Plays the folder's track and times each frame of its first 2.8 s.
Frames playFrames(const QString& folder, const QByteArray& lyrics)
{
    QFile file(folder + QStringLiteral("/song.lrc"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(lyrics);
    file.close();
    QTemporaryDir settings;
    Window window(settings.path());
    MainWindow& mainWindow = *window.mainWindow;
    mainWindow.scanFolder(folder);
    mainWindow.play();
    std::vector<double> times;
    QElapsedTimer timer;
    for (qint64 at = 0; at < 2900; at += kFrameMs) {
        window.output->advance(kFrameMs);
        timer.start();
        mainWindow.tick();
        mainWindow.lyricLabel->repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    Frames frames;
    // The frame the line begins in (0.1 s) lays it out.
    frames.first = times[size_t(100 / kFrameMs)];
    std::sort(times.begin(), times.end());
    frames.median = times[times.size() / 2];
    frames.max = times.back();
    return frames;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir folder;
    if (!QFile::copy(QStringLiteral(ORVEL_TEST_DATA "/album/01 Morning.mp3"),
                     folder.filePath(QStringLiteral("song.mp3")))) {
        std::fprintf(stderr, "no test track\n");
        return 1;
    }
    std::printf("Lyric line frames (target: every frame under 5 ms):\n");
    double worst = 0;
    for (const int words : {100, 200, 500, 2000, 20000}) {
        const QByteArray line = karaokeLine(words);
        const Frames frames = playFrames(folder.path(), line);
        worst = std::max(worst, frames.max);
        std::printf(
            "  %5d words with times (%4lld KB): first %.2f ms, median %.2f ms, max %.2f ms\n",
            words, static_cast<long long>(line.size() / 1024), frames.first, frames.median,
            frames.max);
    }
    const QByteArray plain = "[00:00.10]" + QByteArray(1024 * 1024, 'w') + '\n';
    const Frames plainFrames = playFrames(folder.path(), plain);
    worst = std::max(worst, plainFrames.max);
    std::printf("  plain 1 MB line: first %.2f ms, median %.2f ms, max %.2f ms\n",
                plainFrames.first, plainFrames.median, plainFrames.max);
    // Just under the 16 MB a lyrics file may hold, all of it one line.
    const QByteArray longest = "[00:00.10]" + QByteArray(16 * 1024 * 1024 - 64, 'w') + '\n';
    const Frames longestFrames = playFrames(folder.path(), longest);
    worst = std::max(worst, longestFrames.max);
    std::printf("  16 MB file, one line: its first frame (laid out) %.2f ms (target < 100 ms), "
                "then median %.2f ms, max %.2f ms\n",
                longestFrames.first, longestFrames.median, longestFrames.max);
    std::printf("  slowest frame of all: %.2f ms (ratio to the 5 ms target %.2f)\n", worst,
                worst / 5.0);
    return 0;
}
