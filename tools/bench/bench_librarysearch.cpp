// SPDX-License-Identifier: GPL-3.0-or-later
// The library's search at the size of a collection: 50,000 tracks (one in
// twenty named in Chinese or Japanese), 20,000 of them with lyrics of 30
// lines; each key of a few searches typed one key at a time, from the key
// to the results (target 16 ms a key, 95th percentile).
#include "BenchTools.h"
#include "library/LibraryStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace
{
// The printed result spells out these three counts as fixed text, so a change here has to be made
// there too.
constexpr int kTracks = 50000;
constexpr int kWithLyrics = 20000;
constexpr int kLines = 30;

const QStringList kWords = {
    QStringLiteral("love"),  QStringLiteral("night"), QStringLiteral("rain"),
    QStringLiteral("Café"),  QStringLiteral("heart"), QStringLiteral("summer"),
    QStringLiteral("dream"), QStringLiteral("river"), QStringLiteral("light"),
    QStringLiteral("home"),  QStringLiteral("fire"),  QStringLiteral("road")};
const QStringList kHan = {QStringLiteral("晴天"),   QStringLiteral("東風破"),
                          QStringLiteral("七里香"), QStringLiteral("夜空ノムコウ"),
                          QStringLiteral("花火"),   QStringLiteral("小黃花")};

// Picks by arithmetic, so the same seed gives the same words in each run and in both loops of
// main. As 13 is one more than the 12 words of the list, the words picked are neighbours in it:
// seed 1 with count 2 takes places 7 and 8, "river light".
QString wordsFor(int seed, int count)
{
    QStringList picked;
    for (int i = 0; i < count; ++i)
        picked << kWords[(seed * 7 + i * 13) % kWords.size()];
    return picked.join(u' ');
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Declared before the store, so it is destroyed after it: the folder is removed only once the
    // store is gone.
    QTemporaryDir dir;
    LibraryStore store;
    QString message;
    QString reason;
    if (store.open(dir.filePath(QStringLiteral("library.sqlite")), &message) ==
        LibraryStore::Opening::Failed) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    std::vector<LibraryTrack> tracks;
    for (int i = 0; i < kTracks; ++i) {
        LibraryTrack stored;
        const bool han = i % 20 == 0;
        const QString title = han ? kHan[(i / 20) % kHan.size()] + QString::number(i)
                                  : wordsFor(i, 2) + u' ' + QString::number(i);
        // Twenty tracks to an album and twenty albums to an artist: track 421 is number 02 of
        // Album 21 by Artist 1. The title ends in the track's number, which keeps each path, and
        // so each key, unique.
        const QString path = QStringLiteral("/music/Artist %1/Album %2/%3 %4.mp3")
                                 .arg(i / 400)
                                 .arg(i / 20)
                                 .arg(i % 20 + 1, 2, 10, QLatin1Char('0'))
                                 .arg(title);
        stored.track.span.path = path;
        stored.track.key = path;
        stored.track.title = title;
        stored.track.tagTitle = title;
        stored.track.artist = QStringLiteral("Artist %1").arg(i / 400);
        stored.track.album = QStringLiteral("Album %1").arg(i / 20);
        tracks.push_back(std::move(stored));
        // Only full batches are stored, so kTracks must stay a multiple of 5,000 or the last
        // tracks would be left out.
        if (tracks.size() == 5000) {
            if (!store.put(tracks, &reason))
                return 1;
            tracks.clear();
        }
    }
    for (int i = 0; i < kWithLyrics; ++i) {
        // Spreads the lyrics over the whole collection: 0, 2, 5, 7, 10 and so on. Multiplying
        // first matters, since 50,000 / 20,000 alone would round to 2 and end before track 40,000.
        const int track = i * kTracks / kWithLyrics;
        std::vector<LibraryLyricLine> lines;
        for (int line = 0; line < kLines; ++line)
            lines.push_back({line * 4000, track % 20 == 0 ? kHan[(track + line) % kHan.size()] +
                                                                QStringLiteral("的歌詞")
                                                          : wordsFor(track + line, 5)});
        // Has to come out the same as the path built in the first loop, which is the track's key;
        // change the two together.
        const QString path =
            QStringLiteral("/music/Artist %1/Album %2/%3 %4.mp3")
                .arg(track / 400)
                .arg(track / 20)
                .arg(track % 20 + 1, 2, 10, QLatin1Char('0'))
                .arg(track % 20 == 0 ? kHan[(track / 20) % kHan.size()] + QString::number(track)
                                     : wordsFor(track, 2) + u' ' + QString::number(track));
        if (!store.setLyrics(path, lines, &reason)) {
            std::fprintf(stderr, "%s\n", qPrintable(reason));
            return 1;
        }
    }
    // Counts making up the tracks and lyrics as well as storing them, but not opening the store.
    const double filled = double(clock.elapsed()) / 1000;

    std::vector<double> keys;
    size_t found = 0;
    // "cafe" is typed without the accent that the stored word has, and "小黃花的歌" occurs only in
    // lyric lines, as the titles follow 小黃花 with a number.
    for (const QString& typed : {QStringLiteral("cafe night"), QStringLiteral("晴天"),
                                 QStringLiteral("小黃花的歌"), QStringLiteral("summer dream 120"),
                                 QStringLiteral("album 12"), QStringLiteral("夜空ノムコウ")}) {
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            clock.restart();
            // Each key searches for all the text typed so far, as a search field would. The sum of
            // the results is printed at the end.
            found += store.search(typed.left(length), 200).size();
            keys.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    // The percentile and the slowest are read by position, so the times must be in order. The
    // searches make 47 keys, and 47 * 95 / 100 gives place 44, the third slowest.
    std::sort(keys.begin(), keys.end());
    const double p95 = keys[keys.size() * 95 / 100];
    std::printf("Library search over 50,000 tracks, 20,000 with 30 lyric lines (filled in %.0f s): "
                "a key to its results, median %.1f ms, 95th percentile %.1f ms, slowest %.1f ms of "
                "%zu keys (target < 16 ms at the 95th, ratio %.2f); %zu results in all\n",
                filled, median(keys), p95, keys.back(), keys.size(), p95 / 16, found);
    // A missed target still ends with 0; only a store that fails gives 1.
    return 0;
}
