// SPDX-License-Identifier: GPL-3.0-or-later
// The library at the size of a collection: a tree of tiny real files with
// tags (2,500 albums of 20 tracks; MP3, FLAC and Opus; one name in twenty
// Chinese or Japanese; 200 albums as a FLAC image with a cue sheet; 20,000
// lyrics files) scanned first, scanned again with nothing changed, a
// changed file seen through the watch, and the memory the loaded library
// holds. The tree is made once in ORVEL_BENCH_LIBRARY (else the system's
// temporary folder) and kept. An argument sets the number of albums.
#include "BenchTools.h"
#include "LibraryTree.h"
#include "library/Library.h"
#include "library/LibraryIndexer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTextStream>

#include <cstdio>

namespace
{
const QString kData = QStringLiteral(ORVEL_TEST_DATA);

// One pass of the indexer over the tree, on this thread: seconds.
double scanOnce(const QString& database, const QString& root, size_t* tracks)
{
    LibraryIndexer indexer(std::make_shared<std::atomic<bool>>(false));
    QSignalSpy scanned(&indexer, &LibraryIndexer::scanned);
    QElapsedTimer clock;
    clock.start();
    indexer.open(database);
    indexer.setFolders({root});
    const double seconds = double(clock.elapsed()) / 1000;
    *tracks = scanned.last().at(0).value<std::shared_ptr<const LibraryCatalog>>()->tracks.size();
    return seconds;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int albums = argc > 1 ? std::max(1, atoi(argv[1])) : 2500;
    const QString root = (qEnvironmentVariableIsSet("ORVEL_BENCH_LIBRARY")
                              ? qEnvironmentVariable("ORVEL_BENCH_LIBRARY")
                              : QDir::tempPath() + QStringLiteral("/orvel-bench-library")) +
                         QStringLiteral("/Music");
    const QString database = QFileInfo(root).absolutePath() + QStringLiteral("/library.sqlite");
    QElapsedTimer clock;
    clock.start();
    if (argc > 2 && qstrcmp(argv[2], "--loaded") == 0) {
        // In a process of its own, so that nothing of the scans before counts.
        const long before = residentKb();
        Library library;
        QSignalSpy changed(&library, &Library::changed);
        library.start(database, {root});
        while (library.catalog()->tracks.empty() || library.isScanning())
            changed.wait(10000);
        changed.wait(2000); // a pass that may follow the first publish
        const long loaded = residentKb();
        std::printf("resident memory with the library loaded (%zu tracks, watched): +%.1f MB "
                    "(target 60 MB, ratio %.2f)\n",
                    library.catalog()->tracks.size(), double(loaded - before) / 1024,
                    double(loaded - before) / 1024 / 60);
        const QString touched = root + QStringLiteral("/Artist 1/Album 9/new.mp3");
        clock.restart();
        QFile::copy(kData + QStringLiteral("/one_second.mp3"), touched);
        while (!library.catalog()->byKey.contains(touched) && clock.elapsed() < 10000)
            changed.wait(10000);
        std::printf("a file added, seen in the library after %lld ms (target 2000 ms, ratio "
                    "%.2f)\n",
                    clock.elapsed(), double(clock.elapsed()) / 2000);
        QFile::remove(touched);
        return 0;
    }
    const int made = makeLibraryTree(root, albums);
    std::printf("the tree: %d tracks (made or found in %.0f s)\n", made,
                double(clock.elapsed()) / 1000);
    for (const char* suffix : {"", "-wal", "-shm", ".backup"})
        QFile::remove(database + QLatin1String(suffix));

    size_t tracks = 0;
    const double first = scanOnce(database, root, &tracks);
    std::printf("first scan: %zu tracks in %.1f s (target 60 s, ratio %.2f)\n", tracks, first,
                first / 60);
    const double again = scanOnce(database, root, &tracks);
    std::printf("a start with nothing changed: up to date in %.2f s (target 2 s, ratio %.2f)\n",
                again, again / 2);

    // The library as the player holds it: its thread, its catalog, its watch.
    std::fflush(stdout);
    QProcess loaded;
    loaded.setProcessChannelMode(QProcess::ForwardedChannels);
    loaded.start(QCoreApplication::applicationFilePath(),
                 {QString::number(albums), QStringLiteral("--loaded")});
    return loaded.waitForFinished(-1) && loaded.exitCode() == 0 ? 0 : 1;
}
