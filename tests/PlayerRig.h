// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "QueueHelpers.h"
#include "TestData.h"
#include "playback/NullAudioOutput.h"
#include "playback/Player.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

// Runs the event loop for a while: queued notices arrive and timers fire.
inline void runLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The player core over the null output, whose clock the test moves, with a
// copy of the fixture album (01 Morning 3 s, 02 Noon 3 s, 03 Night 1 s) in a
// folder of its own.
struct PlayerRig {
    QTemporaryDir dir;
    QString album = dir.path() + QStringLiteral("/album");
    NullAudioOutput* output = nullptr;
    Player player{makeOutput()};
    QSignalSpy errors{&player, &Player::errorRaised};
    QSignalSpy notices{&player, &Player::notice};

    PlayerRig()
    {
        // Lyrics kept by the tests stay in the test's own folder.
        player.lyrics().setCache(LyricsCache(dir.path() + QStringLiteral("/cache")));
        QDir().mkpath(album);
        const QDir source(testData("album"));
        for (const QString& name : source.entryList(QDir::Files)) {
            QFile::copy(source.filePath(name), album + QLatin1Char('/') + name);
            savedAWhileAgo(album + QLatin1Char('/') + name);
        }
    }

    std::unique_ptr<AudioOutput> makeOutput()
    {
        auto made = std::make_unique<NullAudioOutput>();
        output = made.get();
        return made;
    }

    QString track(const char* name) const
    {
        return album + QLatin1Char('/') + QString::fromUtf8(name);
    }

    // Puts bytes that are no MP3 in place of a track.
    void spoil(const char* name) const
    {
        QFile::remove(track(name));
        QFile::copy(testData("random.mp3"), track(name));
    }

    // ms of sound go by, then the position timer ticks.
    void listen(qint64 ms)
    {
        output->advance(ms);
        player.tick();
    }

    // Plays the current track to its end and lets the player act on it. A
    // track that follows without a gap is then 1 ms in.
    void playToEnd()
    {
        output->advance(player.length() - player.position() + 1);
        runLoop(5); // the end notice is queued from the output
    }

    QString playing() const { return player.isPlaying() ? player.currentTitle() : QString(); }
};
