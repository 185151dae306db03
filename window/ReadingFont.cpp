// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReadingFont.h"

#include <QFontDatabase>
#include <QHash>
#include <QPainterPath>
#include <QRawFont>

namespace
{
// Whether the font lists one of the letters and draws nothing for it. One
// it does not list at all is drawn by another font Qt finds, but the next
// family named after it comes first: a font put before it must draw them all.
bool drawsBlanks(const QFont& font, const QString& letters)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return false;
    for (const quint32 glyph : raw.glyphIndexesForString(letters)) {
        if (glyph != 0 && raw.pathForGlyph(glyph).isEmpty())
            return true;
    }
    return false;
}

bool drawsAll(const QFont& font, const QString& letters)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return false;
    for (const quint32 glyph : raw.glyphIndexesForString(letters)) {
        if (glyph == 0 || raw.pathForGlyph(glyph).isEmpty())
            return false;
    }
    return true;
}
} // namespace

QFont readingFont(const QFont& lyricFont)
{
    static const QString tones = QStringLiteral("ǎǐǒǔǚ");
    // Asked a line at a time: measured once per family and weight.
    static QHash<QString, QString> fallbackOf;
    const QString key = lyricFont.family() + u'/' + QString::number(lyricFont.weight());
    auto known = fallbackOf.constFind(key);
    if (known == fallbackOf.constEnd()) {
        QString fallback;
        if (drawsBlanks(lyricFont, tones)) {
            for (const QString& family :
                 {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans"),
                  QStringLiteral("Liberation Sans")}) {
                QFont candidate = lyricFont;
                candidate.setFamilies({family});
                if (QFontDatabase::hasFamily(family) && drawsAll(candidate, tones)) {
                    fallback = family;
                    break;
                }
            }
        }
        known = fallbackOf.insert(key, fallback);
    }
    if (known->isEmpty())
        return lyricFont;
    QFont font = lyricFont;
    font.setFamilies({*known, lyricFont.family()});
    return font;
}
