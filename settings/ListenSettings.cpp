// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListenSettings.h"

namespace
{
const QString kListens = QStringLiteral("Listens");
const QString kShare = QStringLiteral("Share");
const QString kServer = QStringLiteral("Server");
const QString kUser = QStringLiteral("User");
} // namespace

ListenSettings ListenSettings::read(const IniFile& file)
{
    ListenSettings kept;
    kept.share = file.readBool(kListens, kShare, false);
    kept.server = file.readString(kListens, kServer, QString()).trimmed();
    kept.user = file.readString(kListens, kUser, QString()).trimmed();
    return kept;
}

void ListenSettings::write(IniFile& file) const
{
    // Never asked for: the file stays as it was (a first start's holds
    // only the settings it always had).
    const bool inFile = file.readInteger(kListens, kShare, -1) >= 0;
    if (!share && !inFile && server.isEmpty() && user.isEmpty())
        return;
    file.writeBool(kListens, kShare, share);
    if (!server.isEmpty())
        file.writeString(kListens, kServer, server);
    if (!user.isEmpty())
        file.writeString(kListens, kUser, user);
}
