#pragma once

#include <QStringList>

// The paths of the MP3 files in folder (regular files whose name ends in
// ".mp3" in any letter case, hidden ones included; no folders, pipes or
// devices), in the order the system lists them. A folder text that ends in
// "/" gives no doubled separator.
QStringList mp3FilesIn(const QString& folder);
