// SPDX-License-Identifier: GPL-3.0-or-later
#include "PinyinTable.h"

#include "base/LocalPath.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>

namespace
{
// Loads a dictionary file into compact tables and reads runs of Han characters from them as
// tone-marked pinyin. The constructor parses the file line by line: syllableId() stores each
// distinct syllable once and numbers it, single characters keep the id of their weightiest
// reading, and longer entries go into one shared pool of ids, found by a hash of their text.
// syllablesOf() then cuts a run into as few dictionary pieces as it can and turns their ids back
// into text. Only the constructor writes the tables; lookups just read them.
constexpr char16_t kYi = u'一';
constexpr char16_t kBu = u'不';

// "95%", "0.74%": the share; none written counts as the whole.
double weightOf(const QByteArray& text)
{
    if (text.isEmpty())
        return 100;
    bool ok = false;
    const double value = (text.endsWith('%') ? text.chopped(1) : text).toDouble(&ok);
    // An unreadable weight counts as 0: such a reading is still kept when it comes first, but any
    // later one with a positive weight replaces it.
    return ok ? value : 0;
}

size_t phraseKey(QStringView text)
{
    // The seed is fixed because loading and lookup must compute the same key; the phrase's text
    // itself is not stored.
    return qHash(text, 0);
}

QChar marked(QChar vowel, int tone)
{
    static const char16_t marks[][4] = {
        {u'ā', u'á', u'ǎ', u'à'}, {u'ē', u'é', u'ě', u'è'}, {u'ī', u'í', u'ǐ', u'ì'},
        {u'ō', u'ó', u'ǒ', u'ò'}, {u'ū', u'ú', u'ǔ', u'ù'}, {u'ǖ', u'ǘ', u'ǚ', u'ǜ'},
    };
    const int row = vowel == u'a'   ? 0
                    : vowel == u'e' ? 1
                    : vowel == u'i' ? 2
                    : vowel == u'o' ? 3
                    : vowel == u'u' ? 4
                    : vowel == u'ü' ? 5
                                    : -1;
    // Tones outside 1 to 4, such as the neutral 5 or a missing digit, leave the vowel bare.
    return row < 0 || tone < 1 || tone > 4 ? vowel : QChar(marks[row][tone - 1]);
}
} // namespace

QString toneMarked(QStringView numbered)
{
    int tone = 0;
    QString syllable = numbered.toString();
    if (!syllable.isEmpty() && syllable.back().isDigit()) {
        tone = syllable.back().digitValue();
        syllable.chop(1);
    }
    syllable.replace(QStringLiteral("u:"), QStringLiteral("ü"));
    // Both spellings of ü must be replaced before the vowel search, which knows only ü: "lv4"
    // becomes "lü" with tone 4, then "lǜ".
    syllable.replace(u'v', u'ü');
    // The mark goes on a or e, on the o of ou, else on the last vowel.
    qsizetype at = syllable.indexOf(u'a');
    if (at < 0)
        at = syllable.indexOf(u'e');
    if (at < 0 && syllable.contains(QStringLiteral("ou")))
        at = syllable.indexOf(u'o');
    if (at < 0) {
        // Searched from the end, so "gui4" gives "guì" and "liu2" gives "liú".
        for (qsizetype k = syllable.size() - 1; k >= 0; --k) {
            if (QStringView(u"iouü").contains(syllable[k])) {
                at = k;
                break;
            }
        }
    }
    if (at >= 0)
        syllable[at] = marked(syllable[at], tone);
    return syllable;
}

QString PinyinTable::defaultPath()
{
    const QString given = qEnvironmentVariable("ORVEL_PINYIN_TABLE");
    return given.isEmpty() ? QStringLiteral("/usr/share/rime-data/terra_pinyin.dict.yaml") : given;
}

PinyinTable::PinyinTable(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = QCoreApplication::translate("PinyinTable",
                                                 "Pinyin needs its dictionary \"%1\" (%2): %3")
                         .arg(readablePath(path), QStringLiteral("rime-data-terra-pinyin"),
                              file.errorString());
        }
        return;
    }
    const QByteArray all = file.readAll();
    // The entries follow the header's "..." line.
    qsizetype at = all.indexOf("\n...\n");
    // Steps over the five bytes of the marker. Without a marker, reading starts at the top of the
    // file.
    at = at < 0 ? 0 : at + 5;
    std::unordered_map<char32_t, double> weights;
    while (at < all.size()) {
        qsizetype end = all.indexOf('\n', at);
        // The last line may end without a line break.
        if (end < 0)
            end = all.size();
        // A view into the file's bytes, copied only where kept.
        const QByteArray line = QByteArray::fromRawData(all.constData() + at, end - at);
        at = end + 1;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype tab = line.indexOf('\t');
        if (tab <= 0)
            continue;
        const qsizetype secondTab = line.indexOf('\t', tab + 1);
        const QString text = QString::fromUtf8(line.left(tab));
        const QByteArray code =
            line.mid(tab + 1, secondTab < 0 ? line.size() - tab - 1 : secondTab - tab - 1);
        const QList<QByteArray> readings = code.split(' ');
        const QList<uint> characters = text.toUcs4();
        // An entry is usable only with one reading for each character, since readings are matched
        // to characters by position.
        if (characters.size() != readings.size() || characters.isEmpty())
            continue;
        if (characters.size() == 1) {
            const double weight = weightOf(secondTab < 0 ? QByteArray() : line.mid(secondTab + 1));
            const auto known = weights.find(characters[0]);
            // The highest weight wins, and at equal weights the earlier line stays: after a
            // reading of 95%, one of 5% is passed over.
            if (known != weights.end() && known->second >= weight)
                continue;
            weights[characters[0]] = weight;
            characters_[characters[0]] = syllableId(QString::fromLatin1(readings[0]));
            continue;
        }
        const size_t key = phraseKey(text);
        if (phrases_.count(key))
            continue; // the first reading written is the phrase's usual one
        // Points at the length that is stored ahead of the readings. With two phrases of two
        // characters each, the first starts at 0 (length, id, id) and the second at 3.
        phrases_.emplace(key, quint32(pool_.size()));
        pool_.push_back(SyllableId(characters.size()));
        for (qsizetype k = 0; k < characters.size(); ++k) {
            QString reading = QString::fromLatin1(readings[k]);
            // A phrase writes the tone 一 and 不 take before another; a
            // dictionary's reading keeps their own.
            if (characters[k] == kYi && (reading == u"yi2" || reading == u"yi4"))
                reading = QStringLiteral("yi1");
            else if (characters[k] == kBu && reading == u"bu2")
                reading = QStringLiteral("bu4");
            pool_.push_back(syllableId(reading));
        }
        longestPhrase_ = qMax(longestPhrase_, int(text.size()));
    }
    // Needed only to find repeated syllables while loading; the ids stay valid because they index
    // syllables_.
    byName_.clear();
    // Phrases alone do not count: isEmpty() looks at the characters too.
    if (characters_.empty() && error) {
        *error = QCoreApplication::translate("PinyinTable", "\"%1\" holds no readings")
                     .arg(readablePath(path));
    }
}

PinyinTable::SyllableId PinyinTable::syllableId(QStringView numbered)
{
    const QString marked = toneMarked(numbered);
    const auto known = byName_.find(marked);
    if (known != byName_.end())
        return known->second;
    // The id is the position in syllables_, so that list may only grow at its end, and a 16-bit id
    // can number 65536 syllables.
    const auto id = SyllableId(syllables_.size());
    syllables_ << marked;
    byName_.emplace(marked, id);
    return id;
}

const PinyinTable::SyllableId* PinyinTable::phrase(QStringView han) const
{
    const auto found = phrases_.find(phraseKey(han));
    // The stored length must match too, so a key shared by phrases of different lengths is not
    // taken for a hit.
    if (found == phrases_.end() || pool_[found->second] != han.size())
        return nullptr;
    return pool_.data() + found->second + 1;
}

std::vector<QString> PinyinTable::syllablesOf(QStringView han, QStringView traditional) const
{
    // Pieces found in one text are applied to the other by index, so a Traditional text of another
    // length is ignored.
    const QStringView phrases = traditional.size() == han.size() ? traditional : han;
    const qsizetype size = han.size();
    // The fewest pieces that cover the run, each a phrase or a character:
    // 银行 is one phrase (háng), not 银 and 行 (xíng).
    std::vector<int> pieces(size_t(size) + 1, std::numeric_limits<int>::max());
    std::vector<qsizetype> pieceStart(size_t(size) + 1, 0);
    pieces[0] = 0;
    for (qsizetype from = 0; from < size; ++from) {
        if (pieces[size_t(from)] == std::numeric_limits<int>::max())
            continue;
        for (qsizetype length = 1; length <= longestPhrase_ && from + length <= size; ++length) {
            // A single character is allowed even when the dictionary lacks it, so every position
            // can be reached and the run is always covered.
            if (length > 1 && !phrase(phrases.mid(from, length)))
                continue;
            const size_t to = size_t(from + length);
            // On a tie the later start wins, which favours the longer piece first. For ABC with
            // phrases AB and BC, both cuts need two pieces; the start at C comes last, giving AB
            // and C.
            if (pieces[size_t(from)] + 1 <= pieces[to]) {
                pieces[to] = pieces[size_t(from)] + 1;
                pieceStart[to] = from;
            }
        }
    }
    std::vector<QString> syllables(static_cast<size_t>(size));
    // Walks back from the end through the recorded starts; each piece fills its own slots, so the
    // order of the result does not suffer.
    for (qsizetype to = size; to > 0;) {
        const qsizetype from = pieceStart[size_t(to)];
        if (to - from > 1) {
            const SyllableId* readings = phrase(phrases.mid(from, to - from));
            for (qsizetype k = from; k < to; ++k)
                syllables[size_t(k)] = syllables_[readings[k - from]];
        } else {
            auto found = characters_.find(han[from].unicode());
            // Tries the other script's form of the character; if that is unknown too, the slot
            // stays empty.
            if (found == characters_.end())
                found = characters_.find(phrases[from].unicode());
            if (found != characters_.end())
                syllables[size_t(from)] = syllables_[found->second];
        }
        to = from;
    }
    return syllables;
}

// An estimate, not a measurement: each syllable is charged a flat 48 bytes whatever its length.
size_t PinyinTable::heldBytes() const
{
    // Each hash node: its key and value, a next pointer and the bucket's.
    return characters_.size() * (sizeof(char32_t) + sizeof(SyllableId) + 2 * sizeof(void*)) +
           phrases_.size() * (sizeof(size_t) + sizeof(quint32) + 2 * sizeof(void*)) +
           pool_.size() * sizeof(SyllableId) + size_t(syllables_.size()) * 48;
}
