#pragma once

#include "playback/AudioOutput.h"

#include <QString>

#include <functional>
#include <memory>

// The pieces of the system the main window works with. The program takes the
// real ones; tests hand in a null output, a fake mixer and a temporary folder.
struct Platform {
    // Makes the output the media device plays through.
    std::function<std::unique_ptr<AudioOutput>()> makeAudioOutput;
    // Shows an error to the user; the real one is the modal error box.
    std::function<void(const QString& message)> showError;

    static Platform System();
};
