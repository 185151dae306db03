// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include <QCoreApplication>
#include <QDir>

// Turns the arguments into one action and at most one path, and holds the texts for help and
// version. The scan runs from left to right and returns at the first help, version or unknown
// option, so an option after a file still decides the action: "a.mp3 -v" gives Version, with the
// target already filled in. Nothing is printed here; the caller acts on the result.
CommandLine parseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    bool optionsEnd = false;
    // The program's own name must not be in the list, or it would be taken as the target. An empty
    // argument becomes the current folder, and "../a.mp3" started in /music becomes /a.mp3.
    for (const QString& argument : arguments) {
        // Lets a name that begins with a dash be opened: "-- -x.mp3" gives that file, while
        // "-x.mp3" alone is an error. A second "--" is itself taken as a name.
        if (!optionsEnd && argument == QLatin1String("--")) {
            optionsEnd = true;
        } else if (!optionsEnd &&
                   (argument == QLatin1String("--help") || argument == QLatin1String("-h"))) {
            line.action = CommandLine::Action::Help;
            return line;
        } else if (!optionsEnd &&
                   (argument == QLatin1String("--version") || argument == QLatin1String("-v"))) {
            line.action = CommandLine::Action::Version;
            return line;
        } else if (!optionsEnd && argument.startsWith(QLatin1Char('-'))) {
            line.action = CommandLine::Action::Error;
            line.error =
                QCoreApplication::translate("CommandLine", "unknown option: %1").arg(argument);
            return line;
        } else if (!line.target.isEmpty()) {
            // "Open with" on a selection of files: the first one plays, and
            // its folder (which holds the others) is the playlist.
            continue;
        } else {
            // Relative to where it was started: the running copy may stand
            // elsewhere. Made absolute by hand: Qt's file classes would read
            // a name starting ":/" as one of the program's own resources
            // (found by the fuzzer).
            line.target = QDir::cleanPath(argument.startsWith(QLatin1Char('/'))
                                              ? argument
                                              : QDir::currentPath() + QLatin1Char('/') + argument);
        }
    }
    return line;
}

QString usageText()
{
    // The whole text is one message, looked up by its exact English wording, so a change to any
    // line needs the translations updated too. The options listed have to stay in step with
    // parseCommandLine().
    return QCoreApplication::translate(
        "CommandLine", "Usage: orvel [FOLDER | PLAYLIST | FILE...]\n"
                       "Plays the sound files of a folder in title order (MP3, FLAC, Ogg\n"
                       "Vorbis, Opus, WAV, WavPack, M4A, AAC and Monkey's Audio: .mp3 .flac\n"
                       ".ogg .oga .opus .wav .wv .m4a .m4b .mp4 .aac .ape) and shows their\n"
                       "synchronized lyrics. A folder with no sound file of its own plays\n"
                       "those of its subfolders (an album's CD1, CD2, ...). A playlist\n"
                       "(.m3u .m3u8 .pls .xspf) plays its tracks in its order. A file's\n"
                       "folder becomes the queue and the file plays; of several files, the\n"
                       "first. When Orvel already runs, it is given the folder or file.\n"
                       "\n"
                       "  -h, --help     show this text and exit\n"
                       "  -v, --version  show the version and exit\n"
                       "\n"
                       "Environment: in a Wayland session whose compositor cannot keep\n"
                       "desktop lyrics above other windows (it offers no wlr-layer-shell,\n"
                       "as GNOME's), Orvel runs its windows through XWayland, where staying\n"
                       "on top and the click-through desktop lyrics work; QT_QPA_PLATFORM,\n"
                       "when set, chooses instead (wayland, xcb).\n");
}

QString versionText()
{
    // ORVEL_VERSION must be a string literal, since the compiler joins it to its neighbours.
    return QStringLiteral("Orvel " ORVEL_VERSION "\n");
}
