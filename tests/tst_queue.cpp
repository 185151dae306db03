// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlayerRig.h"
#include "queue/PlayQueue.h"

#include <QTest>

namespace
{
Track trackAt(const QString& path, const QString& album = {})
{
    Track track;
    track.span = FileSpan{path};
    track.key = wholeFileKey(path);
    track.title = QFileInfo(path).completeBaseName();
    track.album = album;
    return track;
}

std::vector<Track> tracks(std::initializer_list<const char*> names)
{
    std::vector<Track> made;
    for (const char* name : names)
        made.push_back(
            trackAt(QStringLiteral("/music/") + QString::fromUtf8(name) + QStringLiteral(".mp3")));
    return made;
}

QStringList names(std::initializer_list<const char*> texts)
{
    QStringList made;
    for (const char* text : texts)
        made << QString::fromUtf8(text);
    return made;
}

QStringList order(const PlayQueue& queue)
{
    QStringList titles;
    for (int place = 0; place < queue.size(); ++place)
        titles << queue.trackAt(place).title;
    return titles;
}
} // namespace

class TestQueue : public QObject
{
    Q_OBJECT

private slots:
    // Shuffle is a mapping over the queue: every track once, the selected one
    // first; off again, the queue's own order goes on from the selected one.
    void shuffleTracksKeepsTheSelectedOne()
    {
        PlayQueue queue;
        queue.replace(tracks({"a", "b", "c", "d", "e", "f", "g", "h"}));
        queue.select(3);
        queue.setShuffle(ShuffleMode::Tracks, 7);
        QCOMPARE(queue.current(), 0);
        QCOMPARE(queue.trackAt(0).title, QStringLiteral("d"));
        QStringList shuffled = order(queue);
        QVERIFY(shuffled != names({"d", "a", "b", "c", "e", "f", "g", "h"}));
        shuffled.sort();
        QCOMPARE(shuffled, names({"a", "b", "c", "d", "e", "f", "g", "h"}));
        QCOMPARE(order(queue), [&] {
            PlayQueue again;
            again.replace(tracks({"a", "b", "c", "d", "e", "f", "g", "h"}));
            again.select(3);
            again.setShuffle(ShuffleMode::Tracks, 7);
            return order(again);
        }()); // one seed, one order: a test can follow it
        queue.select(5);
        const QString selected = queue.trackAt(5).title;
        queue.setShuffle(ShuffleMode::Off, 0);
        QCOMPARE(order(queue), names({"a", "b", "c", "d", "e", "f", "g", "h"}));
        QCOMPARE(queue.trackAt(queue.current()).title, selected);
    }

    // Albums in a random order, each whole and in its own order, the
    // selected one's first; a track with no album named goes by its folder.
    void shuffleAlbumsKeepsEachAlbumWhole()
    {
        PlayQueue queue;
        std::vector<Track> made;
        for (const char* album : {"A", "B", "C", "D"}) {
            for (int n = 1; n <= 3; ++n)
                made.push_back(
                    trackAt(QStringLiteral("/music/%1/%2.mp3").arg(QString::fromUtf8(album)).arg(n),
                            QString::fromUtf8(album)));
        }
        made.push_back(trackAt(QStringLiteral("/loose/x.mp3")));
        made.push_back(trackAt(QStringLiteral("/loose/y.mp3")));
        queue.replace(std::move(made));
        queue.select(7); // C's second track
        queue.setShuffle(ShuffleMode::Albums, 3);
        QCOMPARE(queue.trackAt(queue.current()).span.path, QStringLiteral("/music/C/2.mp3"));
        QStringList albums;
        for (int place = 0; place < queue.size(); ++place) {
            const Track& track = queue.trackAt(place);
            const QString album = track.album.isEmpty() ? QStringLiteral("loose") : track.album;
            if (albums.isEmpty() || albums.last() != album)
                albums << album;
            if (place > 0 && queue.trackAt(place - 1).album == track.album)
                QVERIFY(queue.trackAt(place - 1).span.path < track.span.path);
        }
        QCOMPARE(albums.size(), 5); // each album once, in one piece
        QCOMPARE(albums.first(), QStringLiteral("C"));
        QCOMPARE(order(queue).mid(0, 3), names({"1", "2", "3"}));
    }

    // Edits in the play order: play next (a track queued already moves),
    // removal (the selection goes on to the next track), a drag, the end.
    void editsKeepTheSelection()
    {
        PlayQueue queue;
        queue.replace(tracks({"a", "b", "c", "d", "e"}));
        queue.select(1);
        queue.moveAfterCurrent({4, 3});
        QCOMPARE(order(queue), names({"a", "b", "d", "e", "c"}));
        QCOMPARE(queue.current(), 1);
        queue.insertAfterCurrent(tracks({"x", "a"}));
        QCOMPARE(order(queue), names({"b", "x", "a", "d", "e", "c"}));
        QCOMPARE(queue.trackAt(queue.current()).title, QStringLiteral("b"));
        queue.move({0}, 6); // the selected one dragged to the end
        QCOMPARE(order(queue), names({"x", "a", "d", "e", "c", "b"}));
        QCOMPARE(queue.current(), 5);
        queue.move({3, 4}, 0);
        QCOMPARE(order(queue), names({"e", "c", "x", "a", "d", "b"}));
        queue.select(2);
        queue.remove({2, 3});
        QCOMPARE(order(queue), names({"e", "c", "d", "b"}));
        QCOMPARE(queue.trackAt(queue.current()).title, QStringLiteral("d"));
        queue.remove({2, 3}); // the selection at the end goes back
        QCOMPARE(queue.trackAt(queue.current()).title, QStringLiteral("c"));
        queue.append(tracks({"e", "f"}));
        QCOMPARE(order(queue), names({"c", "e", "f"}));
        queue.remove({-1, 9}); // no such places
        QCOMPARE(queue.size(), 3);
        queue.clear();
        QCOMPARE(queue.current(), -1);
        QCOMPARE(queue.idAt(0), kNoTrackId);
    }

    // In shuffle, play next goes right after the selected track in both
    // orders, so that turning shuffle off still plays it next.
    void playNextInShuffleHoldsWhenShuffleEnds()
    {
        PlayQueue queue;
        queue.replace(tracks({"a", "b", "c", "d", "e", "f"}));
        queue.setShuffle(ShuffleMode::Tracks, 11);
        const QString selected = queue.trackAt(queue.current()).title;
        queue.insertAfterCurrent(tracks({"n"}));
        QCOMPARE(queue.trackAt(queue.current() + 1).title, QStringLiteral("n"));
        queue.setShuffle(ShuffleMode::Off, 0);
        QCOMPARE(queue.trackAt(queue.current()).title, selected);
        QCOMPARE(queue.trackAt(queue.current() + 1).title, QStringLiteral("n"));
        QCOMPARE(queue.size(), 7);
    }

    // What played, walked back: each track once, tracks no longer queued
    // passed over.
    void whatPlayedGoesBack()
    {
        PlayQueue queue;
        queue.replace(tracks({"a", "b", "c", "d"}));
        for (int place : {2, 0, 3, 1})
            queue.notePlayed(queue.idAt(place));
        queue.remove({3});
        const TrackId b = queue.idOfKey(QStringLiteral("/music/b.mp3"));
        QCOMPARE(queue.track(queue.takePlayedBefore(b)).title, QStringLiteral("a"));
        QCOMPARE(queue.track(queue.takePlayedBefore(queue.idOfKey(QStringLiteral("/music/a.mp3"))))
                     .title,
                 QStringLiteral("c"));
        QCOMPARE(queue.takePlayedBefore(b), kNoTrackId);
    }

    void repeatOnePlaysTheTrackAgainWithoutAGap()
    {
        PlayerRig rig;
        rig.player.scanFolder(rig.album);
        rig.player.setRepeatMode(RepeatMode::One);
        rig.player.play();
        const quint64 session = rig.output->session();
        QSignalSpy joined(rig.player.device(), &MediaPlayer::joined);
        rig.playToEnd();
        // Joined in the same stream: its first sample right after its last.
        QCOMPARE(joined.size(), 1);
        QCOMPARE(rig.output->session(), session);
        QCOMPARE(rig.playing(), QStringLiteral("01 Morning"));
        QVERIFY2(rig.player.position() <= 1, qPrintable(QString::number(rig.player.position())));
        QVERIFY(!rig.player.isRepeatWaitPending());
    }
};

QTEST_GUILESS_MAIN(TestQueue)
#include "tst_queue.moc"
