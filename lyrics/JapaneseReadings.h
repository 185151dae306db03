// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

struct mecab_t;

// A Japanese text cut into words with their readings, by MeCab and its
// dictionary (libmecab2, mecab-ipadic-utf8), loaded when first made. Used
// from one thread at a time.
class JapaneseReadings
{
public:
    struct Word {
        qsizetype from = 0; // its characters in the text
        qsizetype to = 0;
        QString pronounced;   // in katakana, ー for a long vowel; empty when unknown
        QString partOfSpeech; // 名詞, 助詞, 助動詞…
        QString kind;         // the part of speech's first detail: 接尾, 非自立…
    };

    JapaneseReadings();
    ~JapaneseReadings();
    JapaneseReadings(const JapaneseReadings&) = delete;
    JapaneseReadings& operator=(const JapaneseReadings&) = delete;

    // Why the readings cannot be had (the library or the dictionary is not
    // installed); empty when they can.
    const QString& failure() const { return failure_; }
    std::vector<Word> wordsOf(const QString& text);

private:
    mecab_t* tagger_ = nullptr;
    QString failure_;
};
