/*
 * Fills a Platform with the PulseAudio output and the modal error box, whose parent window is
 * looked up at each error.
 */
#include "Platform.h"

#include "ErrorBox.h"
#include "playback/PulseAudioOutput.h"

#include <QApplication>

Platform Platform::System()
{
    Platform platform;
    platform.makeAudioOutput = [] { return std::make_unique<PulseAudioOutput>(); };
    platform.showError = [](const QString& message) {
        ShowErrorBox(QApplication::activeWindow(), message);
    };
    return platform;
}
