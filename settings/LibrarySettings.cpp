// SPDX-License-Identifier: GPL-3.0-or-later
#include "LibrarySettings.h"

#include "base/LocalPath.h"

#include <QDir>
#include <QStandardPaths>

namespace
{
// Keeps the list of library folders in an IniFile as a count and numbered keys. read walks the
// keys up to the count, write replaces them and clears leftovers, and areIn looks at the count
// alone. Changes stay in the IniFile object until its updateFile is called.
const QString kSection = QStringLiteral("Library");
const QString kCount = QStringLiteral("Folders");
// A count written by hand past any real list is not walked to its end.
constexpr int kMostFolders = 1000;

QString folderKey(int number)
{
    return QStringLiteral("Folder%1").arg(number);
}
} // namespace

LibrarySettings LibrarySettings::read(const IniFile& file)
{
    LibrarySettings settings;
    // A missing or unreadable count is 0, and a negative one skips the loop.
    const int count = std::min(file.readInteger(kSection, kCount, 0), kMostFolders);
    for (int number = 1; number <= count; ++number) {
        const QString text = file.readString(kSection, folderKey(number), QString());
        const QString folder =
            text.startsWith(QLatin1String("file:")) ? pathFromFileUrl(text) : text;
        // Gaps and repeats are dropped, so the list may be shorter than the count.
        if (!folder.isEmpty() && !settings.folders.contains(folder))
            settings.folders << folder;
    }
    return settings;
}

void LibrarySettings::write(IniFile& file) const
{
    // Must be read before the new count overwrites it: going from 5 folders to 3, it is what tells
    // the last loop to remove Folder4 and Folder5.
    const int before = std::min(file.readInteger(kSection, kCount, 0), kMostFolders);
    file.writeInteger(kSection, kCount, int(folders.size()));
    for (int number = 1; number <= int(folders.size()); ++number) {
        const QString& folder = folders[number - 1];
        file.writeString(kSection, folderKey(number),
                         hasStrayBytes(folder) ? fileUrlFor(folder) : folder);
    }
    for (int number = int(folders.size()) + 1; number <= before; ++number)
        file.removeKey(kSection, folderKey(number));
}

bool LibrarySettings::areIn(const IniFile& file)
{
    // -1 stands for no readable count, so a stored 0 still says that the user chose.
    return file.readInteger(kSection, kCount, -1) >= 0;
}

QString LibrarySettings::musicFolder()
{
    // Qt reads user-dirs.dirs, and falls back to ~/Music.
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    // The home folder itself is not accepted as a music folder.
    return !music.isEmpty() && music != QDir::homePath() && isFolder(music) ? music : QString();
}
