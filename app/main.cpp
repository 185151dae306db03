#include "SystemPlatform.h"
#include "Translations.h"
#include "base/LocalPath.h"
#include "desktop/CommandLine.h"
#include "desktop/Mpris.h"
#include "desktop/SingleInstance.h"
#include "window/Application.h"
#include "window/MainWindow.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // Help and version need no display, no sound server and no settings.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << pathFromBytes(QByteArray(argv[i])); // a name need not be UTF-8
    const CommandLine line = parseCommandLine(arguments);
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

    QApplication application(argc, argv);
    setUpApplication(application);
    installTranslations(application, QLocale::system());
    // Before the window exists: a second copy must not touch the volume or
    // the settings.
    const Launch launch = claimOrHandOver(line.target);
    if (launch == Launch::HandedOver)
        return 0;

    MainWindow mainWindow(systemPlatform());
    MprisService mpris(
        mainWindow.core(), mainWindow.volumeControl.get(),
        [&mainWindow] { mainWindow.bringToFront(); }, [&mainWindow] { mainWindow.close(); });
    if (launch == Launch::First)
        mpris.registerOn(QDBusConnection::sessionBus());
    mainWindow.show();
    if (!line.target.isEmpty())
        mainWindow.openFromCommandLine(line.target);
    return application.exec();
}
