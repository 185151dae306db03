// SPDX-License-Identifier: GPL-3.0-or-later
// The track list of a queue of 50,000 tracks, each row with its album's
// cover: from the key to the window shown (target 100 ms, no file read on
// the window's thread meanwhile), and each key of the filter to the list
// laid out again (target 16 ms, one frame).
#include "BenchTools.h"
#include "playback/NullAudioOutput.h"
#include "window/MainWindow.h"
#include "window/TrackListWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <cstdio>

namespace
{
constexpr int kTracks = 50000;
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("album"));
    QDir().mkpath(folder);
    const QString source = QStringLiteral(ORVEL_TEST_DATA "/cbr.mp3");
    const QStringList words = {QStringLiteral("Café"),   QStringLiteral("晴天"),
                               QStringLiteral("Night"),  QStringLiteral("Déjà vu"),
                               QStringLiteral("七里香"), QStringLiteral("Morning")};
    for (int i = 0; i < kTracks; ++i) {
        const QString name = QStringLiteral("%1/%2 %3 - %4.mp3")
                                 .arg(folder)
                                 .arg(i + 1, 5, 10, QLatin1Char('0'))
                                 .arg(words[i % words.size()], words[(i / 7) % words.size()]);
        // Links to one file: the scan and the list read names only.
        if (!QFile::link(source, name))
            return 1;
    }
    QImage cover(1000, 1000, QImage::Format_RGB32);
    cover.fill(QColor(40, 120, 200));
    cover.save(folder + QStringLiteral("/cover.jpg"), "JPG");
    Platform platform;
    platform.makeAudioOutput = [] { return std::make_unique<NullAudioOutput>(); };
    platform.settingsFolder = dir.filePath(QStringLiteral("settings"));
    MainWindow window(platform);
    window.show();
    window.scanFolder(folder);
    std::vector<double> shows;
    std::vector<double> keys;
    for (int round = 0; round < 7; ++round) {
        QElapsedTimer clock;
        clock.start();
        window.toggleTrackList();
        auto* list = window.findChild<TrackListWindow*>();
        if (!list)
            return 1;
        QCoreApplication::processEvents(); // laid out and painted
        list->list()->viewport()->repaint();
        shows.push_back(double(clock.nsecsElapsed()) / 1e6);
        for (const QString& typed :
             {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("f"), QStringLiteral("e"),
              QStringLiteral(" "), QStringLiteral("晴")}) {
            clock.restart();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
            QApplication::sendEvent(list->filterField(), &press);
            QCoreApplication::processEvents();
            list->list()->viewport()->repaint();
            keys.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        list->filterField()->clear();
        list->close();
        delete list;
    }
    std::printf("Track list of 50,000 tracks: shown in median %.1f ms, slowest %.1f ms of 7 "
                "(target < 100 ms, ratio %.2f); a filter key, median %.2f ms, slowest %.2f ms of "
                "%zu (target < 16 ms, ratio %.2f)\n",
                median(shows), *std::max_element(shows.begin(), shows.end()), median(shows) / 100,
                median(keys), *std::max_element(keys.begin(), keys.end()), keys.size(),
                *std::max_element(keys.begin(), keys.end()) / 16);
    return 0;
}
