// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "IniFile.h"

#include <QStringList>

// The library's folders as the settings file keeps them, in [Library]:
// Folder1, Folder2, … in the user's order. A path whose bytes are not UTF-8
// is kept as a file URL, so that it names the same folder when read back.
struct LibrarySettings {
    QStringList folders;

    static LibrarySettings read(const IniFile& file);
    // Writes the folders, taking out the keys of folders removed since.
    void write(IniFile& file) const;
    // The file has them: the user chose the folders at least once (an
    // empty list included).
    static bool areIn(const IniFile& file);
    // Where the user's music is: the desktop's music folder (XDG_MUSIC_DIR),
    // else ~/Music; empty when neither is there.
    static QString musicFolder();
};
