// SPDX-License-Identifier: GPL-3.0-or-later
// The lyrics panel opened mid-song on word-timed lyrics of 100,000 lines
// (the reader's limit is their 16 MB): from the key to the panel shown and
// painted, the window's thread busy all along (target 50 ms); and, for the
// ratio, the same panel on lyrics of 100 lines.
#include "BenchTools.h"
#include "playback/NullAudioOutput.h"
#include "window/LyricsPanel.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace
{
QByteArray tag(int centis)
{
    return QByteArray::number(centis / 6000).rightJustified(2, '0') + ':' +
           QByteArray::number(centis / 100 % 60).rightJustified(2, '0') + '.' +
           QByteArray::number(centis % 100).rightJustified(2, '0');
}

// The median and slowest of seven openings of the panel, in ms.
std::pair<double, double> openings(int lines)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("album"));
    QDir().mkpath(folder);
    QFile::copy(QStringLiteral(ORVEL_TEST_DATA "/album/01 Morning.mp3"),
                folder + QStringLiteral("/Song.mp3"));
    QByteArray lrc;
    for (int line = 0; line < lines; ++line)
        lrc += '[' + tag(line) + "]<" + tag(line) + ">word " + QByteArray::number(line) + " <" +
               tag(line) + ">and a few more words sung in it\n";
    QFile file(folder + QStringLiteral("/Song.lrc"));
    file.open(QIODevice::WriteOnly);
    file.write(lrc);
    file.close();
    Platform platform;
    platform.makeAudioOutput = [] { return std::make_unique<NullAudioOutput>(); };
    platform.settingsFolder = dir.filePath(QStringLiteral("settings"));
    MainWindow window(platform);
    window.show();
    window.scanFolder(folder);
    window.play();
    QElapsedTimer wait;
    wait.start();
    while (!window.core().hasLyrics() && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    window.core().seekTo(1500);
    std::vector<double> times;
    for (int round = 0; round < 7; ++round) {
        QElapsedTimer clock;
        clock.start();
        window.toggleLyricsPanel();
        QCoreApplication::processEvents(); // laid out and painted
        if (LyricsPanel* panel = window.lyricsPanel())
            panel->repaint();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        window.toggleLyricsPanel();
        QCoreApplication::processEvents();
    }
    return {median(times), *std::max_element(times.begin(), times.end())};
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto [small, smallWorst] = openings(100);
    const auto [large, largeWorst] = openings(100000);
    // The slowest is the first opening, which makes the panel and lays it out.
    std::printf("Lyrics panel opened mid-song: 100,000 word-timed lines, slowest of 7 openings "
                "%.1f ms (target < 50 ms, ratio %.2f), median %.1f ms; 100 lines, slowest %.1f ms "
                "(the long file costs %.1f times as much)\n",
                largeWorst, largeWorst / 50, large, smallWorst,
                largeWorst / qMax(0.01, smallWorst));
    return 0;
}
