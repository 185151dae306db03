// SPDX-License-Identifier: GPL-3.0-or-later
// The library window over the benches' tree of 50,000 tracks (made by
// bench_libraryscan's tree, once): the window's thread during a first scan
// (its longest stall; target 50 ms), the window opened once the library is
// loaded (target 150 ms), and each key of a search to its results shown.
#include "BenchTools.h"
#include "LibraryTree.h"
#include "library/Library.h"
#include "playback/NullAudioOutput.h"
#include "settings/LibrarySettings.h"
#include "window/LibraryWindow.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as it comes
    const QString root = benchLibraryFolder();
    const int made = makeLibraryTree(root, 2500);
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("settings"));
    QDir().mkpath(settings);
    {
        IniFile file(settings + QStringLiteral("/Orvel.ini"));
        LibrarySettings{{root}}.write(file);
        file.updateFile();
    }
    Platform platform;
    platform.makeAudioOutput = [] { return std::make_unique<NullAudioOutput>(); };
    platform.settingsFolder = settings;
    MainWindow window(platform);
    window.setUp();

    // The window's thread, ticking every 5 ms while the first scan runs
    // with the library window open: the longest gap between two ticks.
    QElapsedTimer clock;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    qint64 last = 0;
    qint64 longest = 0;
    int over = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last - 5);
        over += now - last - 5 > 50;
        last = now;
    });
    clock.start();
    window.show();
    window.toggleLibrary();
    ticker.start(5);
    Library& library = *window.library();
    QElapsedTimer scan;
    scan.start();
    while (library.catalog()->tracks.size() < size_t(made) || library.isScanning())
        QTest::qWait(50);
    ticker.stop();
    std::printf("the window's thread while the first scan of %d tracks runs (%.1f s): longest "
                "stall %lld ms, %d over 50 ms (target 50 ms, ratio %.2f)\n",
                made, double(scan.elapsed()) / 1000, longest, over, double(longest) / 50);
    window.toggleLibrary(); // closed
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    std::vector<double> opens;
    for (int round = 0; round < 7; ++round) {
        clock.restart();
        window.toggleLibrary();
        auto* library = window.findChild<LibraryWindow*>();
        if (!library || !QTest::qWaitForWindowExposed(library))
            return 1;
        opens.push_back(double(clock.nsecsElapsed()) / 1e6);
        library->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("the library window open, from the key to shown: median %.1f ms, slowest %.1f ms "
                "(target 150 ms, ratio %.2f)\n",
                median(opens), *std::max_element(opens.begin(), opens.end()),
                *std::max_element(opens.begin(), opens.end()) / 150);

    window.toggleLibrary();
    auto* shown = window.findChild<LibraryWindow*>();
    if (!shown || !QTest::qWaitForWindowExposed(shown))
        return 1;
    std::vector<double> keys;
    int found = 0;
    for (const QString& typed : {QStringLiteral("love summer"), QStringLiteral("小黄花"),
                                 QStringLiteral("artist 12"), QStringLiteral("song 3 of 90")}) {
        shown->searchField()->clear();
        for (const QChar c : typed) {
            clock.restart();
            // As an input method gives a character: its text, no key of its own.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(shown->searchField(), &press);
            shown->tracks()->viewport()->repaint();
            keys.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        found += shown->tracks()->model()->rowCount();
    }
    std::sort(keys.begin(), keys.end());
    std::printf(
        "a key of the window's search to its results painted: median %.1f ms, 95th "
        "percentile %.1f ms of %zu keys (target 16 ms, ratio %.2f); %d results for the four "
        "searches\n",
        median(keys), keys[keys.size() * 95 / 100], keys.size(), keys[keys.size() * 95 / 100] / 16,
        found);
    window.shutDown();
    return 0;
}
