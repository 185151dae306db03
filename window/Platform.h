// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "listens/TokenStore.h"
#include "playback/AudioOutput.h"
#include "volume/Mixer.h"

#include <QString>

#include <functional>
#include <memory>

// The pieces of the system the main window works with. The program takes the
// real ones; tests hand in a null output, a fake mixer and a temporary folder.
struct Platform {
    // Makes the output the media device plays through.
    std::function<std::unique_ptr<AudioOutput>()> makeAudioOutput;
    // Makes the mixer of the speakers' master volume.
    std::function<std::unique_ptr<Mixer>()> makeMixer;
    // The folder Orvel.ini is kept in; empty: beside the program when it can
    // be written there, else the user's configuration folder.
    QString settingsFolder;
    // The folder the queue is kept in between runs; empty: the settings
    // folder when one is given (a test's own), else the user's state folder.
    QString stateFolder;
    // Where the listens token is kept; empty: the desktop's Secret Service.
    std::function<std::unique_ptr<TokenStore>()> makeTokenStore;
    // Shows an error to the user; the real one is the modal error box.
    std::function<void(const QString& message)> showError;
};
