// SPDX-License-Identifier: GPL-3.0-or-later
#include "SystemPlatform.h"

#include "playback/PulseAudioOutput.h"
#include "volume/PulseMixer.h"
#include "window/ErrorBox.h"

#include <QApplication>

// Fills a Platform with factories rather than finished objects: each call makes a new output or
// mixer, and the error box looks up its parent window only when shown.
Platform systemPlatform()
{
    Platform platform;
    platform.makeAudioOutput = [] { return std::make_unique<PulseAudioOutput>(); };
    platform.makeMixer = [] { return std::make_unique<PulseMixer>(); };
    platform.showError = [](const QString& message) {
        showErrorBox(QApplication::activeWindow(), message);
    };
    return platform;
}
