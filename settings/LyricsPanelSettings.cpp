// SPDX-License-Identifier: GPL-3.0-or-later
#include "LyricsPanelSettings.h"

namespace
{
// Loads and stores the lyrics panel's state through an IniFile and works out its rectangle on the
// current screens. read starts from the struct's defaults, uses them as fallbacks and limits the
// numbers; write stores the fields as they are, so limits apply on the next read.
const QString kSection = QStringLiteral("LyricsPanel");
const QString kShown = QStringLiteral("Shown");
const QString kScreen = QStringLiteral("Screen");
const QString kX = QStringLiteral("X");
const QString kY = QStringLiteral("Y");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
const QString kFontSize = QStringLiteral("FontSize");
// Larger than any screen is taken as a mistake, not a wish.
constexpr int kMaxSide = 16384;
} // namespace

LyricsPanelSettings LyricsPanelSettings::read(const IniFile& file)
{
    LyricsPanelSettings kept;
    kept.shown = file.readBool(kSection, kShown, kept.shown);
    kept.place.screen = file.readString(kSection, kScreen, QString());
    // Offsets may be negative, and a missing one is 0; -20000 is read as -16384.
    kept.place.offset = {qBound(-kMaxSide, file.readInteger(kSection, kX, 0), kMaxSide),
                         qBound(-kMaxSide, file.readInteger(kSection, kY, 0), kMaxSide)};
    // The fallback passes through the same limits as a stored value: a width of 100 becomes 160, a
    // missing one 360.
    kept.size = {
        qBound(kMinSide, file.readInteger(kSection, kWidth, kept.size.width()), kMaxSide),
        qBound(kMinSide, file.readInteger(kSection, kHeight, kept.size.height()), kMaxSide)};
    kept.fontSize =
        qBound(kMinFontSize, file.readInteger(kSection, kFontSize, kept.fontSize), kMaxFontSize);
    return kept;
}

bool LyricsPanelSettings::areIn(const IniFile& file)
{
    // No value read from a file holds a line break.
    const QString absent = QStringLiteral("\n");
    return file.readString(kSection, kShown, absent) != absent;
}

void LyricsPanelSettings::write(IniFile& file) const
{
    // Written whether the panel is shown or not, so that areIn finds this key after any write.
    file.writeBool(kSection, kShown, shown);
    file.writeString(kSection, kScreen, place.screen);
    file.writeInteger(kSection, kX, place.offset.x());
    file.writeInteger(kSection, kY, place.offset.y());
    file.writeInteger(kSection, kWidth, size.width());
    file.writeInteger(kSection, kHeight, size.height());
    file.writeInteger(kSection, kFontSize, fontSize);
}

QRect LyricsPanelSettings::placeOn(const QList<ScreenArea>& screens) const
{
    // The size is handed over with the place because it is stored as a field of its own.
    return place.placeOn(screens, size, QPointF(0.85, 0.5));
}
