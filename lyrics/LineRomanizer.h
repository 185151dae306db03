// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ChineseScript.h"
#include "LyricsModel.h"

#include <QLocale>
#include <QStringList>

#include <memory>

class JapaneseReadings;
class PinyinTable;

// The scripts a reader reads without help, from the language Orvel speaks
// to them: a line in one of them needs no romanization.
struct ReaderScripts {
    bool traditionalHan = false;
    bool simplifiedHan = false;
    bool japanese = false;
    bool korean = false;

    static ReaderScripts of(const QLocale& language);
};

// A lyric line romanized: Mandarin in pinyin with tone marks, Japanese in
// Hepburn romaji (kanji by their reading in their words), Korean in the
// Revised Romanization. A line is Japanese when it holds kana, Korean when
// it holds Hangul, else Chinese where it holds Han. Only its CJK runs are
// read; Latin words and numbers stay as they are. Each word time stays on
// its word, now in the reading. What it needs is loaded at the first line
// that needs it. Used from one thread at a time.
class LineRomanizer
{
public:
    explicit LineRomanizer(ReaderScripts reader = {});
    ~LineRomanizer();
    LineRomanizer(const LineRomanizer&) = delete;
    LineRomanizer& operator=(const LineRomanizer&) = delete;

    // Null when the line has nothing to read, or is in the reader's script.
    std::shared_ptr<LyricLine> romanize(const LyricLine& line);
    // What could not be loaded, each once, since the last call.
    QStringList takeFailures();

private:
    void romanizeChinese(const QString& words, class Romanized& into);
    void romanizeJapanese(const QString& words, class Romanized& into);
    PinyinTable& pinyin();
    JapaneseReadings& japanese();
    bool isTraditional(const QString& words);
    bool isSimplified(const QString& words);

    ReaderScripts reader_;
    std::unique_ptr<PinyinTable> pinyin_;
    std::unique_ptr<JapaneseReadings> japanese_;
    // OpenCC loads at their first conversion.
    ScriptConverter toTraditional_{ChineseScript::Taiwan, "s2t.json"};
    ScriptConverter toSimplified_{ChineseScript::Simplified, "t2s.json"};
    QStringList failures_;
};
