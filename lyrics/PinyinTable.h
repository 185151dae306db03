// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <unordered_map>
#include <vector>

// Mandarin readings from a phrase dictionary in Rime's format (Debian's
// rime-data-terra-pinyin: CC-CEDICT's readings, characters with the weight
// of each reading, phrases where a character reads otherwise): a phrase's
// reading where the words form one, else the character's most used one.
// Read once, at the first use; the lookup is thread-safe once loaded.
class PinyinTable
{
public:
    // The dictionary Debian installs; ORVEL_PINYIN_TABLE names another.
    static QString defaultPath();
    // The table loaded from path, or an empty one and *error.
    explicit PinyinTable(const QString& path, QString* error = nullptr);

    bool isEmpty() const { return characters_.empty(); }
    // A run of Han characters read syllable by syllable with tone marks:
    // one per character, empty for a character the dictionary does not
    // hold. traditional: the same run in Traditional characters (as long),
    // in which the dictionary writes its phrases; empty when it is so
    // already. yī and bù keep their own tones, as dictionaries write them.
    std::vector<QString> syllablesOf(QStringView han, QStringView traditional = {}) const;
    // How much memory the table holds, in bytes.
    size_t heldBytes() const;

private:
    using SyllableId = quint16;
    SyllableId syllableId(QStringView numbered);
    // The phrase's readings, or null.
    const SyllableId* phrase(QStringView han) const;

    QStringList syllables_;                          // tone-marked, by id
    std::unordered_map<QString, SyllableId> byName_; // while loading
    std::unordered_map<char32_t, SyllableId> characters_;
    // Phrases by hash of their text: where their readings start in pool_.
    std::unordered_map<size_t, quint32> phrases_;
    std::vector<SyllableId> pool_; // each phrase: its length, then its readings
    int longestPhrase_ = 1;
};

// "zhong4" as "zhòng", "lv4" as "lǜ", "de5" as "de".
QString toneMarked(QStringView numbered);
