// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeMixer.h"
#include "Language.h"
#include "QueueHelpers.h"
#include "TestData.h"
#include "playback/NullAudioOutput.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Runs the event loop for a while, as the program does between events: queued
// notices arrive and idle passes run.
inline void runLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Whether a status picture shows exactly this picture.
inline bool shows(QLabel* image, const QPixmap& picture)
{
    return !image->pixmap().isNull() && image->pixmap().toImage() == picture.toImage();
}

// The main window over the null output, whose clock the test moves, with a
// copy of the fixture album in a folder of its own.
struct WindowRig {
    QTemporaryDir dir;
    QString album;
    QString settingsFolder;
    NullAudioOutput* output = nullptr;
    std::shared_ptr<FakeMixerState> mixer = std::make_shared<FakeMixerState>();
    QStringList errors;
    std::unique_ptr<MainWindow> mainWindow;

    // A window over the album; settings in a folder of the rig's own unless
    // one is given; the system's volume as systemMixer holds it, when given.
    explicit WindowRig(const QString& settings = {},
                       std::shared_ptr<FakeMixerState> systemMixer = nullptr,
                       const std::function<void(Platform&)>& adjust = {})
    {
        if (systemMixer)
            mixer = std::move(systemMixer);
        useTheUsersLanguage();
        settingsFolder = settings.isEmpty() ? dir.path() + QStringLiteral("/settings") : settings;
        album = dir.path() + QStringLiteral("/album");
        QDir().mkpath(album);
        const QDir source(testData("album"));
        for (const QString& name : source.entryList(QDir::Files)) {
            QFile::copy(source.filePath(name), album + QLatin1Char('/') + name);
            savedAWhileAgo(album + QLatin1Char('/') + name);
        }
        Platform platform;
        platform.makeAudioOutput = [this] {
            auto made = std::make_unique<NullAudioOutput>();
            output = made.get();
            return made;
        };
        platform.makeMixer = [this] { return std::make_unique<FakeMixer>(mixer); };
        platform.settingsFolder = settingsFolder;
        platform.showError = [this](const QString& message) { errors << message; };
        if (adjust)
            adjust(platform);
        mainWindow = std::make_unique<MainWindow>(platform);
        // Lyrics kept by the tests stay in the test's own folder.
        mainWindow->core().lyrics().setCache(LyricsCache(dir.path() + QStringLiteral("/cache")));
    }

    QString settingsFile() const { return settingsFolder + QStringLiteral("/Orvel.ini"); }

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
        mainWindow->tick(); // which also steps a moving lyric line
    }

    // Plays the current track to its end and lets the idle pass act.
    void playToEnd()
    {
        output->advance(mainWindow->core().length() + 100);
        runLoop(30);
    }
};

// Shows the window over the album, active, as a user starts it. Keys then
// go where they land for a user: to the widget with the focus as the window
// came up, which this returns (null when the window never became active).
inline QWidget* showOverTheAlbum(WindowRig& rig)
{
    MainWindow& mainWindow = *rig.mainWindow;
    mainWindow.show();
    QApplication::setActiveWindow(&mainWindow);
    if (!QTest::qWaitForWindowActive(&mainWindow))
        return nullptr;
    mainWindow.scanFolder(rig.album);
    return QApplication::focusWidget();
}
