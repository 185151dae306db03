// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemEnd.h"
#include "SystemPlatform.h"
#include "TerminationSignals.h"
#include "Translations.h"
#include "base/LocalPath.h"
#include "desktop/CommandLine.h"
#include "desktop/DisplayChoice.h"
#include "desktop/Mpris.h"
#include "desktop/SingleInstance.h"
#include "lyrics/LyricsCache.h"
#include "lyrics/LyricsIntoFile.h"
#include "playback/PulseClientConfig.h"
#include "window/Application.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <unistd.h>

namespace
{
// The window while the event loop runs: a display that goes away ends the
// program through exit(), and what closing does must happen then too.
MainWindow* liveWindow = nullptr;
} // namespace

int main(int argc, char** argv)
{
    // Help and version need no display, no sound server and no settings.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << pathFromBytes(QByteArray(argv[i])); // a name need not be UTF-8
    CommandLine line = parseCommandLine(arguments);
    std::optional<QCoreApplication> words;
    if (line.action == CommandLine::Action::Help || line.action == CommandLine::Action::Error) {
        // They speak the user's language: the translations need an
        // application object, which needs no display.
        words.emplace(argc, argv);
        installTranslations(*words, QLocale::system());
        line = parseCommandLine(arguments);
    }
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(qPrintable(usageText()), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(qPrintable(versionText()), stdout);
        return 0;
    case CommandLine::Action::Error:
        std::fprintf(stderr, "orvel: %s\n%s", qPrintable(line.error), qPrintable(usageText()));
        return 2;
    case CommandLine::Action::Run:
        break;
    }

    // Each step of a sung line changes a strip of a few pixels: sent to the X
    // server as it is, it needs no shared-memory image, whose every use
    // waits for the server's answer (two wake-ups a step, measured).
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    // Before Qt picks its platform: a compositor that cannot keep desktop
    // lyrics above other windows (GNOME's) is left for XWayland.
    if (chooseDisplay(SessionFacts::ofThisSession()) == DisplayChoice::XWayland)
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    setUpApplication(application);
    // Before any connection to the sound server is made.
    static const QByteArray pulseConfig = QFile::encodeName(useClientConfigWithoutSharedMemory(
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)));
    std::atexit([] {
        if (!pulseConfig.isEmpty())
            ::unlink(pulseConfig.constData());
    });
    installTranslations(application, QLocale::system());
    // Before the window exists: a second copy must not touch the volume or
    // the settings.
    QString refusal;
    const Launch launch = claimOrHandOver(line.target, &refusal);
    switch (launch) {
    case Launch::HandedOver:
        return 0;
    case Launch::Refused:
        std::fprintf(stderr, "orvel: %s\n", qPrintable(refusal));
        return 2;
    case Launch::NotAnswering:
        std::fprintf(stderr, "orvel: %s\n",
                     qPrintable(QCoreApplication::translate(
                         "main", "Orvel is running but not answering; close it and try again")));
        return 1;
    case Launch::First:
    case Launch::Alone:
        break;
    }
    // The files a save of lyrics into them replaced are kept until now.
    dropReplacedFiles(replacedFilesFolder(LyricsCache::defaultFolder()));

    MainWindow mainWindow(systemPlatform());
    MprisService mpris(
        mainWindow.core(), mainWindow.volumeControl.get(),
        [&mainWindow] { mainWindow.bringToFront(); }, [&mainWindow] { mainWindow.close(); });
    mpris.showCovers(&mainWindow.covers());
    if (launch == Launch::First)
        mpris.registerOn(QDBusConnection::sessionBus());
    const TerminationSignals terminations([&mainWindow] { endAtTheSystemsWord(mainWindow); });
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &mainWindow, [&mainWindow] {
        mainWindow.guarded([&mainWindow] { mainWindow.saveSettings(); });
    });
    liveWindow = &mainWindow;
    std::atexit([] {
        if (liveWindow)
            liveWindow->endWithoutWindow();
    });
    mainWindow.show();
    if (!line.target.isEmpty())
        mainWindow.openFromCommandLine(line.target);
    // A signal that came while the command line's track was being started
    // (an error box can wait there) has closed the window already.
    const int code = mainWindow.hasClosed() ? 0 : application.exec();
    liveWindow = nullptr;
    return code;
}
