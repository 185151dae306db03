// SPDX-License-Identifier: GPL-3.0-or-later
// The library at the size of a collection: a tree of tiny real files with
// tags (2,500 albums of 20 tracks; MP3, FLAC and Opus; one name in twenty
// Chinese or Japanese; 200 albums as a FLAC image with a cue sheet; 20,000
// lyrics files) scanned first, scanned again with nothing changed, a
// changed file seen through the watch, and the memory the loaded library
// holds. The tree is made once in ORVEL_BENCH_LIBRARY (else the system's
// temporary folder) and kept. An argument sets the number of albums.
#include "BenchTools.h"
#include "library/Library.h"
#include "library/LibraryIndexer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTextStream>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <cstdio>

namespace
{
constexpr int kTracksAnAlbum = 20;
constexpr int kCueEvery = 12; // 2,500 / 12: about 200 images
const QString kData = QStringLiteral(ORVEL_TEST_DATA);

void tag(const QString& path, const QString& title, const QString& artist, const QString& album,
         int number)
{
    TagLib::FileRef file(QFile::encodeName(path).constData());
    if (file.isNull())
        return;
    file.tag()->setTitle(TagLib::String(title.toUtf8().constData(), TagLib::String::UTF8));
    file.tag()->setArtist(TagLib::String(artist.toUtf8().constData(), TagLib::String::UTF8));
    file.tag()->setAlbum(TagLib::String(album.toUtf8().constData(), TagLib::String::UTF8));
    file.tag()->setTrack(unsigned(number));
    file.tag()->setYear(unsigned(1980 + number));
    file.save();
}

// Makes the tree; returns the number of tracks in it.
int makeTree(const QString& root, int albums)
{
    const QString done = root + QStringLiteral("/.made-%1").arg(albums);
    int tracks = 0;
    const bool made = QFileInfo::exists(done);
    if (!made)
        std::printf("making a tree of %d albums in %s (once)...\n", albums, qPrintable(root));
    int lyrics = 0;
    const char* const formats[] = {"mp3", "flac", "opus"};
    for (int album = 0; album < albums; ++album) {
        const bool han = album % 20 == 0;
        const QString artist = han ? QStringLiteral("周杰倫 %1").arg(album / 8)
                                   : QStringLiteral("Artist %1").arg(album / 8);
        const QString name = han ? QStringLiteral("夜空ノムコウ %1").arg(album)
                                 : QStringLiteral("Album %1").arg(album);
        const QString folder = root + u'/' + artist + u'/' + name;
        if (album % kCueEvery == 5) {
            // An image and its sheet: one file, twenty tracks.
            tracks += kTracksAnAlbum;
            if (made)
                continue;
            QDir().mkpath(folder);
            QFile::copy(kData + QStringLiteral("/one_second.flac"),
                        folder + QStringLiteral("/image.flac"));
            QFile sheet(folder + QStringLiteral("/image.cue"));
            if (!sheet.open(QIODevice::WriteOnly))
                continue;
            QTextStream out(&sheet);
            out << "PERFORMER \"" << artist << "\"\nTITLE \"" << name
                << "\"\nFILE \"image.flac\" WAVE\n";
            for (int track = 1; track <= kTracksAnAlbum; ++track)
                out << QStringLiteral("  TRACK %1 AUDIO\n    TITLE \"Part %1\"\n    INDEX 01 "
                                      "00:00:%2\n")
                           .arg(track, 2, 10, QLatin1Char('0'))
                           .arg((track - 1) * 3, 2, 10, QLatin1Char('0'));
            continue;
        }
        for (int track = 1; track <= kTracksAnAlbum; ++track) {
            ++tracks;
            if (made)
                continue;
            const char* format = formats[(album + track) % 3];
            const QString title = han ? QStringLiteral("晴天 %1").arg(track)
                                      : QStringLiteral("Song %1 of %2").arg(track).arg(album);
            const QString base =
                folder + QStringLiteral("/%1 %2").arg(track, 2, 10, QLatin1Char('0')).arg(title);
            const QString path = base + u'.' + QLatin1String(format);
            QDir().mkpath(folder);
            QFile::copy(kData + QStringLiteral("/one_second.") + QLatin1String(format), path);
            QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                       QFile::ReadOther);
            tag(path, title, artist, name, track);
            if (lyrics < 20000 && (album * kTracksAnAlbum + track) % 5 < 2) {
                ++lyrics;
                QFile lrc(base + QStringLiteral(".lrc"));
                if (lrc.open(QIODevice::WriteOnly))
                    lrc.write(QStringLiteral("[00:00.10]%1 love in the summer rain\n[00:00.50]"
                                             "故事的小黃花 %2\n")
                                  .arg(title)
                                  .arg(album)
                                  .toUtf8());
            }
        }
    }
    if (!made)
        QFile(done).open(QIODevice::WriteOnly);
    return tracks;
}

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
    const int made = makeTree(root, albums);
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
