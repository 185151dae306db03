// SPDX-License-Identifier: GPL-3.0-or-later
#include "TagLyrics.h"

#include "FileTags.h"

std::vector<LyricRow> readTagLyrics(const QString& path)
{
    return readFileTags(path).lyrics;
}
