// SPDX-License-Identifier: GPL-3.0-or-later
// The play queue at the size of a collection, with the sound server the
// user has: 50,000 tracks in 2,500 disc folders opened to first sound
// (target 1.5 s), against the same 50,000 tracks in one flat folder; a
// 50,000-entry M3U8 to first sound; shuffle turned on (target 50 ms) and
// next in shuffle; and what a track costs in resident memory.
#include "BenchTools.h"
#include "playback/NullAudioOutput.h"
#include "playback/Player.h"
#include "playback/PulseAudioOutput.h"
#include "playlist/PlaylistFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace
{
constexpr int kTracks = 50000;
constexpr int kFolders = 2500;

// Links to one small real MP3: the disk holds one, the scan sees 50,000.
bool makeTree(const QString& source, const QString& root, bool flat)
{
    for (int folder = 0; folder < kFolders; ++folder) {
        const QString disc = flat ? root
                                  : QStringLiteral("%1/Artist %2/Album %3/CD%4")
                                        .arg(root)
                                        .arg(folder / 50, 2, 10, QLatin1Char('0'))
                                        .arg((folder / 2) % 25, 2, 10, QLatin1Char('0'))
                                        .arg(folder % 2 + 1);
        if (!QDir().mkpath(disc))
            return false;
        for (int track = 0; track < kTracks / kFolders; ++track) {
            const QString name = QStringLiteral("%1/%2 Track %3 %4.mp3")
                                     .arg(disc)
                                     .arg(track + 1, 2, 10, QLatin1Char('0'))
                                     .arg(folder)
                                     .arg(track);
            if (!QFile::link(source, name))
                return false;
        }
    }
    return true;
}

// From the command to the first sound the output reports played.
double toFirstSound(Player& player, const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    QString reason;
    if (!player.open(path, &reason)) {
        std::fprintf(stderr, "not opened: %s\n", qPrintable(reason));
        return -1;
    }
    while (player.position() <= 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    player.stop();
    return ms;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!PulseAudioOutput().unavailableReason().isEmpty()) {
        std::printf("Queue: no sound server answers\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString source = QStringLiteral(ORVEL_TEST_DATA "/one_second.mp3");
    const QString tree = dir.filePath(QStringLiteral("Collection"));
    const QString flat = dir.filePath(QStringLiteral("Flat"));
    if (!makeTree(source, tree, false) || !makeTree(source, flat, true))
        return 1;

    // What a track costs: the seed's table of the same folder held some
    // 1,260 bytes a track, the whole player over the null output counted.
    long scannedBytes = 0;
    long readBytes = 0;
    {
        const long before = residentKb();
        Player player(std::make_unique<NullAudioOutput>());
        player.scanFolder(flat);
        scannedBytes = (residentKb() - before) * 1024 / kTracks;
        while (!player.queue().trackAt(kTracks - 1).tagsRead)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        readBytes = (residentKb() - before) * 1024 / kTracks;
        QString reason;
        savePlaylist(dir.filePath(QStringLiteral("all.m3u8")), player.queue().tracksInQueueOrder(),
                     &reason);
    }

    // One player for every round, as the user's runs on while folders are
    // chosen: its sound output has met the server.
    Player player(std::make_unique<PulseAudioOutput>());
    player.open(source);
    player.stop();
    std::vector<double> deep, wide, listed, shuffles, albums, nexts;
    for (int round = 0; round < 5; ++round) {
        // Each in turn first, so that neither has the other's warm caches.
        if (round % 2 == 0)
            wide.push_back(toFirstSound(player, flat));
        deep.push_back(toFirstSound(player, tree));
        if (round % 2 == 1)
            wide.push_back(toFirstSound(player, flat));
        listed.push_back(toFirstSound(player, dir.filePath(QStringLiteral("all.m3u8"))));
        QElapsedTimer clock;
        clock.start();
        player.setShuffle(ShuffleMode::Tracks);
        shuffles.push_back(double(clock.nsecsElapsed()) / 1e6);
        player.setShuffle(ShuffleMode::Off);
        clock.restart();
        player.setShuffle(ShuffleMode::Albums);
        albums.push_back(double(clock.nsecsElapsed()) / 1e6);
        player.setShuffle(ShuffleMode::Tracks);
        player.play();
        for (int step = 0; step < 5; ++step) {
            clock.restart();
            player.next();
            nexts.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        player.stop();
        player.setShuffle(ShuffleMode::Off);
    }
    std::printf("Queue of 50,000 tracks in 2,500 disc folders to first sound: median %.0f ms, "
                "slowest %.0f ms of 5 (target < 1500 ms, ratio %.2f); the same tracks in one "
                "folder: median %.0f ms (ratio %.2f to it)\n",
                median(deep), *std::max_element(deep.begin(), deep.end()), median(deep) / 1500,
                median(wide), median(deep) / median(wide));
    std::printf("A 50,000-entry M3U8 to first sound: median %.0f ms, slowest %.0f ms of 5 "
                "(ratio %.2f to the disc folders)\n",
                median(listed), *std::max_element(listed.begin(), listed.end()),
                median(listed) / median(deep));
    std::printf("Shuffle turned on over 50,000 tracks: tracks median %.1f ms, albums median "
                "%.1f ms, slowest %.1f ms (target < 50 ms, ratio %.2f)\n",
                median(shuffles), median(albums),
                std::max(*std::max_element(shuffles.begin(), shuffles.end()),
                         *std::max_element(albums.begin(), albums.end())),
                std::max(median(shuffles), median(albums)) / 50);
    std::printf("Next in shuffle, the next track open and playing: median %.1f ms, slowest "
                "%.1f ms of %zu\n",
                median(nexts), *std::max_element(nexts.begin(), nexts.end()), nexts.size());
    std::printf("Resident memory a track, the whole player over the null output counted: %ld "
                "bytes as scanned, %ld bytes with its tag read (the seed's table: some 1,260; "
                "target < 1,024 above it, ratio %.2f)\n",
                scannedBytes, readBytes, double(readBytes - 1260) / 1024);
    return 0;
}
