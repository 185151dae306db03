// SPDX-License-Identifier: GPL-3.0-or-later
#include "SearchText.h"

#include "lyrics/ChineseScript.h"
#include "playlist/TrackFilter.h"

namespace
{
bool isCjk(char32_t u)
{
    return (u >= 0x3040 && u <= 0x30FF) || // hiragana, katakana
           (u >= 0x3400 && u <= 0x4DBF) || // Han, extension A
           (u >= 0x4E00 && u <= 0x9FFF) || // Han
           (u >= 0xAC00 && u <= 0xD7AF) || // Hangul syllables
           (u >= 0x1100 && u <= 0x11FF) || // Hangul jamo
           (u >= 0x3130 && u <= 0x318F) || // Hangul compatibility jamo
           (u >= 0xF900 && u <= 0xFAFF) || // Han compatibility
           (u >= 0x20000 && u <= 0x3134F); // Han, the planes above
}

// Folded, and Han in Simplified characters. Each thread has its own
// converter (the scan writes, the window asks); OpenCC loads at the first
// text with a Han character.
QString folded(const QString& text)
{
    const QString plain = searchFolded(text);
    if (!holdsHan(plain))
        return plain;
    thread_local ScriptConverter simplified(ChineseScript::Simplified);
    return simplified.convert(plain);
}

QString spacedCjk(const QString& text)
{
    QString spaced;
    spaced.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t u = text[i].unicode();
        const bool pair =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (pair)
            u = QChar::surrogateToUcs4(text[i], text[i + 1]);
        const bool cjk = isCjk(u);
        if (cjk)
            spaced += u' ';
        spaced += text[i];
        if (pair)
            spaced += text[++i];
        if (cjk)
            spaced += u' ';
    }
    return spaced;
}

bool holdsWordCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}
} // namespace

QString indexedText(const QString& text)
{
    return spacedCjk(folded(text));
}

QStringList foldedWords(const QString& typed)
{
    return folded(typed).split(u' ', Qt::SkipEmptyParts);
}

QString indexQuery(const QString& typed)
{
    QStringList phrases;
    for (const QString& word : foldedWords(typed)) {
        if (!holdsWordCharacter(word))
            continue;
        QString phrase =
            u'"' + QString(spacedCjk(word)).replace(u'"', QStringLiteral("\"\"")) + u'"';
        // A word still being typed matches the words it begins; a run of
        // CJK characters is whole words already.
        const QChar last = word.back();
        const char32_t u = last.isLowSurrogate() && word.size() > 1
                               ? QChar::surrogateToUcs4(word[word.size() - 2], last)
                               : last.unicode();
        if (!isCjk(u))
            phrase += u'*';
        phrases << phrase;
    }
    return phrases.join(QStringLiteral(" AND "));
}

std::vector<std::pair<qsizetype, qsizetype>> foundSpans(const QString& line, const QString& typed)
{
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    const QString text = folded(line);
    if (text.size() != line.size())
        return spans;
    for (const QString& word : foldedWords(typed)) {
        if (!holdsWordCharacter(word))
            continue;
        const bool anywhere = isCjk(word.front().unicode());
        for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
            const bool starts =
                at == 0 || !text[at - 1].isLetterOrNumber() || isCjk(text[at - 1].unicode());
            if (anywhere || starts)
                spans.push_back({at, word.size()});
        }
    }
    std::sort(spans.begin(), spans.end());
    return spans;
}
