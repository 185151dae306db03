// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "IniFile.h"

#include <QString>

// Sharing listens, as the settings file keeps it in [Listens]: whether it
// is on, the server (as the user wrote it) and the user the token belongs
// to. The token itself is never here: it is in the Secret Service.
struct ListenSettings {
    bool share = false;
    QString server; // empty: ListenBrainz's own
    QString user;

    static ListenSettings read(const IniFile& file);
    void write(IniFile& file) const;
};
