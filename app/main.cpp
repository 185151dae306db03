#include "window/Application.h"
#include "window/MainWindow.h"
#include "app/Translations.h"
#include "base/LocalPath.h"
#include "desktop/CommandLine.h"
#include "desktop/Mpris.h"
#include "desktop/SingleInstance.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // Help and version need no display, no sound server and no settings.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << PathFromBytes(QByteArray(argv[i])); // a name need not be UTF-8
    const CommandLine line = ParseCommandLine(arguments);
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(qPrintable(UsageText()), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(qPrintable(VersionText()), stdout);
        return 0;
    case CommandLine::Action::Error:
        std::fprintf(stderr, "orvel: %s\n%s", qPrintable(line.error), qPrintable(UsageText()));
        return 2;
    case CommandLine::Action::Run:
        break;
    }

    QApplication application(argc, argv);
    SetUpApplication(application);
    InstallTranslations(application, QLocale::system());
    // Before the window exists: a second copy must not touch the volume or
    // the settings.
    const Launch launch = ClaimOrHandOver(line.target);
    if (launch == Launch::HandedOver)
        return 0;

    TForm1 form(Platform::System());
    MprisService mpris(
        form.Core(), form.ssVolumeController1.get(), [&form] { form.Raise(); },
        [&form] { form.close(); });
    if (launch == Launch::First)
        mpris.Register(QDBusConnection::sessionBus());
    form.show();
    if (!line.target.isEmpty())
        form.OpenFromCommandLine(line.target);
    return application.exec();
}
