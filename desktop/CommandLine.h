// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for: orvel [--help | --version | FOLDER | FILE...].
struct CommandLine {
    enum class Action {
        Run,     // start (or hand target to the running copy)
        Help,    // print the usage and exit
        Version, // print the version and exit
        Error,   // print error and the usage, and exit with a failure
    };
    Action action = Action::Run;
    // A folder to play, or an MP3 file whose folder becomes the playlist (the
    // first of several); absolute, empty when none was given.
    QString target;
    QString error;
};

// Reads the arguments after the program's name. Needs no application object:
// help and version are answered before one exists.
CommandLine parseCommandLine(const QStringList& arguments);

// In the language of the translations installed (none: English).
QString usageText();
QString versionText();
