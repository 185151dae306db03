// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowSettings.h"

namespace
{
// Reads and writes the settings of two windows, each in its own section of an IniFile.
// WindowSettings handles the keys both share and takes the section as a parameter;
// LyricsPanelSettings adds font size, cover and lines to the same section, while TrackListSettings
// adds nothing. The keys are named once here, so that reading, writing and the areIn test agree on
// them.
const QString kPanel = QStringLiteral("LyricsPanel");
const QString kTrackList = QStringLiteral("TrackList");
const QString kShown = QStringLiteral("Shown");
const QString kScreen = QStringLiteral("Screen");
const QString kX = QStringLiteral("X");
const QString kY = QStringLiteral("Y");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kFontSize = QStringLiteral("FontSize");
const QString kCoverBehind = QStringLiteral("CoverBehind");
const QString kLines = QStringLiteral("Lines");
// Larger than any screen is taken as a mistake, not a wish.
constexpr int kMaxSide = 16384;
} // namespace

WindowSettings WindowSettings::read(const IniFile& file, const QString& section, QSize size)
{
    WindowSettings kept;
    kept.shown = file.readBool(section, kShown, false);
    kept.place.screen = file.readString(section, kScreen, QString());
    // The offset may be negative, so it is bounded on both sides: X=-20000 reads as -16384.
    kept.place.offset = {qBound(-kMaxSide, file.readInteger(section, kX, 0), kMaxSide),
                         qBound(-kMaxSide, file.readInteger(section, kY, 0), kMaxSide)};
    // The size passed in serves as the fallback for each side and is bounded as well; Width=100
    // reads as 160.
    kept.size = {qBound(kMinSide, file.readInteger(section, kWidth, size.width()), kMaxSide),
                 qBound(kMinSide, file.readInteger(section, kHeight, size.height()), kMaxSide)};
    return kept;
}

void WindowSettings::write(IniFile& file, const QString& section) const
{
    file.writeBool(section, kShown, shown);
    file.writeString(section, kScreen, place.screen);
    file.writeInteger(section, kX, place.offset.x());
    file.writeInteger(section, kY, place.offset.y());
    file.writeInteger(section, kWidth, size.width());
    file.writeInteger(section, kHeight, size.height());
}

// Asks for Shown alone, since write stores that key whether the window is shown or not. The
// fallback is a text no stored value can equal, so even Shown=false counts as present.
bool WindowSettings::areIn(const IniFile& file, const QString& section)
{
    // No value read from a file holds a line break.
    const QString absent = QStringLiteral("\n");
    return file.readString(section, kShown, absent) != absent;
}

QRect WindowSettings::placeOn(const QList<ScreenArea>& screens, QPointF fallbackCentre) const
{
    // The result may be smaller than size when the screen is; the kept size is left as it was, so
    // a larger screen gets the full window again.
    return place.placeOn(screens, size, fallbackCentre);
}

LyricsPanelSettings LyricsPanelSettings::read(const IniFile& file)
{
    LyricsPanelSettings kept;
    kept.window = WindowSettings::read(file, kPanel, QSize(360, 480));
    // kept still holds the defaults of the struct here, so a missing FontSize gives 14, and
    // FontSize=100 gives 72.
    kept.fontSize =
        qBound(kMinFontSize, file.readInteger(kPanel, kFontSize, kept.fontSize), kMaxFontSize);
    kept.coverBehind = file.readBool(kPanel, kCoverBehind, false);
    // A missing or unknown word keeps WithTranslation; spaces around the word are dropped before
    // the comparison.
    kept.lines =
        shownLinesNamed(file.readString(kPanel, kLines, QString()).trimmed()).value_or(kept.lines);
    return kept;
}

void LyricsPanelSettings::write(IniFile& file) const
{
    // Both parts go to the same section, so a key added here must differ from those WindowSettings
    // writes.
    window.write(file, kPanel);
    file.writeInteger(kPanel, kFontSize, fontSize);
    file.writeBool(kPanel, kCoverBehind, coverBehind);
    file.writeString(kPanel, kLines, shownLinesName(lines));
}

bool LyricsPanelSettings::areIn(const IniFile& file)
{
    return WindowSettings::areIn(file, kPanel);
}

TrackListSettings TrackListSettings::read(const IniFile& file)
{
    return {WindowSettings::read(file, kTrackList, QSize(480, 520))};
}

void TrackListSettings::write(IniFile& file) const
{
    window.write(file, kTrackList);
}

bool TrackListSettings::areIn(const IniFile& file)
{
    return WindowSettings::areIn(file, kTrackList);
}
