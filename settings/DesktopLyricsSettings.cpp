// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopLyricsSettings.h"

namespace
{
// Moves the desktop lyrics settings between one section of an INI file and a struct. Reading
// starts from the struct's defaults and replaces what the file gives, clamping numbers and keeping
// the default for colours and names it does not recognise. Working out a window's place is left to
// ScreenPlace, which is given the stored screen and offset and hands back new ones when the window
// is placed.
const QString kSection = QStringLiteral("DesktopLyrics");
const QString kShown = QStringLiteral("Shown");
const QString kLocked = QStringLiteral("Locked");
const QString kScreen = QStringLiteral("Screen");
const QString kX = QStringLiteral("X");
const QString kY = QStringLiteral("Y");
const QString kWidth = QStringLiteral("Width");
const QString kFontSize = QStringLiteral("FontSize");
const QString kTextColor = QStringLiteral("TextColor");
const QString kSungColor = QStringLiteral("SungColor");
const QString kOutlineColor = QStringLiteral("OutlineColor");
const QString kLayout = QStringLiteral("Layout");
const QString kLines = QStringLiteral("Lines");

// Serves both directions, so a new layout needs an entry here: without one, write would not store
// it and read could not return it.
const std::pair<DesktopLayout, const char*> kLayoutNames[] = {
    {DesktopLayout::OneLine, "one"},
    {DesktopLayout::TwoLines, "two"},
    {DesktopLayout::Alternating, "alternating"},
};
// Wider than any screen is taken as a mistake, not a wish.
constexpr int kMaxSide = 16384;

QColor readColor(const IniFile& file, const QString& key, const QColor& fallback)
{
    const QString text = file.readString(kSection, key, QString()).trimmed();
    // Only #rrggbb: the form this file writes and users copy from anywhere.
    if (text.size() != 7 || !text.startsWith(QLatin1Char('#')))
        return fallback;
    // QColor also takes names such as red and short forms such as #fff, which is why length and #
    // are tested first. #12345g passes that test but is invalid and gives the fallback.
    const QColor color(text);
    return color.isValid() ? color : fallback;
}

} // namespace

DesktopLyricsSettings DesktopLyricsSettings::read(const IniFile& file)
{
    DesktopLyricsSettings kept;
    kept.shown = file.readBool(kSection, kShown, kept.shown);
    kept.locked = file.readBool(kSection, kLocked, kept.locked);
    kept.screen = file.readString(kSection, kScreen, QString());
    // These limits only catch absurd numbers: 20000 becomes 16384. Fitting the window to a real
    // screen is left to placeOn.
    kept.offset = {qBound(-kMaxSide, file.readInteger(kSection, kX, 0), kMaxSide),
                   qBound(-kMaxSide, file.readInteger(kSection, kY, 0), kMaxSide)};
    kept.width = qBound(kMinWidth, file.readInteger(kSection, kWidth, kept.width), kMaxSide);
    kept.fontSize =
        qBound(kMinFontSize, file.readInteger(kSection, kFontSize, kept.fontSize), kMaxFontSize);
    kept.textColor = readColor(file, kTextColor, kept.textColor);
    kept.sungColor = readColor(file, kSungColor, kept.sungColor);
    kept.outlineColor = readColor(file, kOutlineColor, kept.outlineColor);
    const QString layout = file.readString(kSection, kLayout, QString()).trimmed();
    for (const auto& [value, name] : kLayoutNames) {
        if (layout.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            kept.layout = value;
    }
    kept.lines = shownLinesNamed(file.readString(kSection, kLines, QString()).trimmed())
                     .value_or(kept.lines);
    return kept;
}

bool DesktopLyricsSettings::areIn(const IniFile& file)
{
    // No value read from a file holds a line break.
    const QString absent = QStringLiteral("\n");
    // The default comes back only when the key is missing, so a value of Shown that makes no sense
    // still counts as present.
    return file.readString(kSection, kShown, absent) != absent;
}

void DesktopLyricsSettings::write(IniFile& file) const
{
    file.writeBool(kSection, kShown, shown);
    file.writeBool(kSection, kLocked, locked);
    file.writeString(kSection, kScreen, screen);
    file.writeInteger(kSection, kX, offset.x());
    file.writeInteger(kSection, kY, offset.y());
    file.writeInteger(kSection, kWidth, width);
    file.writeInteger(kSection, kFontSize, fontSize);
    // name() gives #rrggbb, the one form readColor accepts; transparency is not kept.
    file.writeString(kSection, kTextColor, textColor.name());
    file.writeString(kSection, kSungColor, sungColor.name());
    file.writeString(kSection, kOutlineColor, outlineColor.name());
    for (const auto& [value, name] : kLayoutNames) {
        if (value == layout)
            file.writeString(kSection, kLayout, QLatin1String(name));
    }
    file.writeString(kSection, kLines, shownLinesName(lines));
}

// Changes no setting, so the stored screen and offset survive while that screen is missing and the
// window stands elsewhere.
QRect DesktopLyricsSettings::placeOn(const QList<ScreenArea>& screens, QSize windowSize) const
{
    // Where lyrics are usually shown: low on the screen, centred.
    return ScreenPlace{screen, offset}.placeOn(screens, windowSize, QPointF(0.5, 7.0 / 8));
}

void DesktopLyricsSettings::placeAt(const QRect& rect, const QList<ScreenArea>& screens)
{
    ScreenPlace place;
    place.placeAt(rect, screens);
    screen = place.screen;
    offset = place.offset;
    // Stored as it is, without a limit; read applies kMinWidth and kMaxSide when the file is next
    // loaded.
    width = rect.width();
}
