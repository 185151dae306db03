#include "window/Platform.h"

#include "window/ErrorBox.h"
#include "playback/PulseAudioOutput.h"
#include "volume/PulseMixer.h"

#include <QApplication>

Platform Platform::System()
{
    Platform platform;
    platform.makeAudioOutput = [] { return std::make_unique<PulseAudioOutput>(); };
    platform.makeMixer = [] { return std::make_unique<PulseMixer>(); };
    platform.showError = [](const QString& message) {
        ShowErrorBox(QApplication::activeWindow(), message);
    };
    return platform;
}
