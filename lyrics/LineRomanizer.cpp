// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineRomanizer.h"

#include "ChineseScript.h"
#include "HangulRomanization.h"
#include "JapaneseReadings.h"
#include "KanaRomanization.h"
#include "PinyinTable.h"
#include "Romanized.h"

#include <utility>

#include <malloc.h>

namespace
{
// One UTF-16 unit at a time: a character past the first plane is no reading's.
bool isHan(QChar c)
{
    return isHanCharacter(c.unicode());
}

bool isKana(QChar c)
{
    return isKanaCharacter(c.unicode());
}

// Full-width punctuation as a Latin line writes it; none for other characters.
QStringView latinPunctuation(QChar c)
{
    switch (c.unicode()) {
    case u'，':
    case u'、':
        return u",";
    case u'。':
    case u'．':
        return u".";
    case u'！':
        return u"!";
    case u'？':
        return u"?";
    case u'：':
        return u":";
    case u'；':
        return u";";
    case u'「':
    case u'」':
    case u'『':
    case u'』':
    case u'“':
    case u'”':
        return u"\"";
    case u'（':
        return u"(";
    case u'）':
        return u")";
    case u'～':
    case u'〜':
        return u"~";
    case u'…':
        return u"...";
    case u'・':
    case u'·':
        return u" ";
    default:
        return {};
    }
}

bool opensWord(QStringView punctuation)
{
    return punctuation == u"(" || punctuation == u"\"";
}

// A character no reading covers: a blank is a blank, full-width
// punctuation its Latin mark, the rest as written.
void addAsWritten(const QString& words, qsizetype at, Romanized& into)
{
    const QChar c = words[at];
    if (c.isSpace() || c == QChar(0x3000)) {
        into.add(at, at + 1, u"");
        into.addBlank();
        return;
    }
    const QStringView mark = latinPunctuation(c);
    if (!mark.isEmpty()) {
        // An opening mark gets its blank before it, a closing one loses the blank before it and
        // gets one after. The middle dot stands for a blank itself, so nothing before it is
        // dropped.
        if (opensWord(mark))
            into.addBlank();
        else if (mark != u" ")
            into.dropBlank();
        into.add(at, at + 1, mark);
        if (!opensWord(mark))
            into.addBlank();
        return;
    }
    // A surrogate pair stays whole.
    const qsizetype length = c.isHighSurrogate() && at + 1 < words.size() ? 2 : 1;
    into.add(at, at + length, QStringView(words).mid(at, length));
}

// Where a run of characters of one kind ends.
template <typename Test> qsizetype runEnd(const QString& words, qsizetype from, Test test)
{
    // Returns from itself when the first character fails the test. The loops that step by its
    // result test that character first, so they move on at least one place each time.
    qsizetype end = from;
    while (end < words.size() && test(words[end]))
        ++end;
    return end;
}

// Latin words and numbers, copied with a blank on each side.
qsizetype addLatinRun(const QString& words, qsizetype from, Romanized& into)
{
    const qsizetype end = runEnd(words, from, [](QChar c) {
        // The bound of U+2E80 alone would let in “, ” and …, which lie below it, so the
        // punctuation test rules them out and leaves them to addAsWritten.
        return !c.isSpace() && c.unicode() < 0x2E80 && latinPunctuation(c).isEmpty();
    });
    into.addBlank();
    into.add(from, end, QStringView(words).mid(from, end - from));
    into.addBlank();
    return end;
}
} // namespace

ReaderScripts ReaderScripts::of(const QLocale& language)
{
    ReaderScripts reader;
    switch (language.language()) {
    case QLocale::Chinese:
        // The traditional script settles it by itself; without it the territory decides, and other
        // Chinese counts as simplified. At most one flag of the reader is set here.
        if (language.script() == QLocale::TraditionalChineseScript ||
            language.territory() == QLocale::Taiwan || language.territory() == QLocale::HongKong ||
            language.territory() == QLocale::Macao)
            reader.traditionalHan = true;
        else
            reader.simplifiedHan = true;
        break;
    case QLocale::Japanese:
        reader.japanese = true;
        break;
    case QLocale::Korean:
        reader.korean = true;
        break;
    default:
        break;
    }
    return reader;
}

LineRomanizer::LineRomanizer(ReaderScripts reader) : reader_(reader) {}

// Defined here because the header merely declares PinyinTable and JapaneseReadings, and unique_ptr
// needs their full types to delete them.
LineRomanizer::~LineRomanizer() = default;

QStringList LineRomanizer::takeFailures()
{
    // Handing the list over and emptying it in one step keeps a failure from being reported twice.
    return std::exchange(failures_, {});
}

PinyinTable& LineRomanizer::pinyin()
{
    // The table is kept even when loading reports an error, so a failed load is noted once and not
    // tried again for each line.
    if (!pinyin_) {
        QString error;
        pinyin_ = std::make_unique<PinyinTable>(PinyinTable::defaultPath(), &error);
        if (!error.isEmpty())
            failures_ << error;
        ::malloc_trim(0); // the dictionary's text, read and let go
    }
    return *pinyin_;
}

JapaneseReadings& LineRomanizer::japanese()
{
    if (!japanese_) {
        japanese_ = std::make_unique<JapaneseReadings>();
        // The object stays after a failure too; romanizeJapanese asks it for failure() again to
        // choose its fallback.
        if (!japanese_->failure().isEmpty())
            failures_ << japanese_->failure();
    }
    return *japanese_;
}

bool LineRomanizer::isTraditional(const QString& words)
{
    // A line that the conversion leaves unchanged is already in that script. 学 becomes 學, so a
    // line with it is not traditional, while 人 is the same in both scripts and passes this test
    // and isSimplified alike.
    return toTraditional_.convert(words) == words;
}

bool LineRomanizer::isSimplified(const QString& words)
{
    return toSimplified_.convert(words) == words;
}

std::shared_ptr<LyricLine> LineRomanizer::romanize(const LyricLine& line)
{
    const QString& words = line.words;
    bool han = false;
    bool kana = false;
    bool hangul = false;
    // The whole line is looked at before choosing, since kana or Hangul may come after Han.
    for (QChar c : words) {
        han = han || isHan(c);
        kana = kana || isKana(c);
        hangul = hangul || isHangulSyllable(c);
    }
    // Kana wins over Hangul, and Hangul over Han, so exactly one of the three holds for a line
    // with any of them: 東京へ is Japanese because of its last character.
    const bool japanese = kana;
    const bool korean = !kana && hangul;
    const bool chinese = !kana && !hangul && han;
    if (!japanese && !korean && !chinese)
        return nullptr;
    if ((japanese && reader_.japanese) || (korean && reader_.korean))
        return nullptr;
    // Chinese needs a look at the words themselves: a reader of traditional Han still gets pinyin
    // for a simplified line, and the other way round.
    if (chinese && ((reader_.traditionalHan && isTraditional(words)) ||
                    (reader_.simplifiedHan && isSimplified(words))))
        return nullptr;

    Romanized reading(words.size());
    if (japanese)
        romanizeJapanese(words, reading);
    else if (chinese)
        romanizeChinese(words, reading);
    else {
        // In a Korean line just the Hangul is read; Han falls through to the last branch and stays
        // as written.
        for (qsizetype at = 0; at < words.size();) {
            if (isHangulSyllable(words[at])) {
                // The run is passed whole because a syllable's sounds depend on its neighbours in
                // the Revised Romanization: 신라 is Silla.
                const qsizetype end = runEnd(words, at, isHangulSyllable);
                romanizeHangulWord(QStringView(words).mid(at, end - at), at, reading);
                at = end;
            } else if (!words[at].isSpace() && words[at].unicode() < 0x2E80 &&
                       latinPunctuation(words[at]).isEmpty()) {
                // Latin right after Hangul is one word with it (사랑해요you).
                const qsizetype end = runEnd(words, at, [](QChar c) {
                    return !c.isSpace() && c.unicode() < 0x2E80 && !isHangulSyllable(c);
                });
                // Added without the blanks that addLatinRun puts around its run, which would split
                // the word.
                reading.add(at, end, QStringView(words).mid(at, end - at));
                at = end;
            } else {
                addAsWritten(words, at, reading);
                ++at;
            }
        }
    }
    // Comes before text() and placeOf(), so that the words and the places of the word times are
    // taken from the same finished reading.
    reading.tidy();
    auto made = std::make_shared<LyricLine>();
    made->words = reading.text();
    made->role = LineRole::Romanization;
    made->voice = line.voice;
    qsizetype before = 0;
    for (const WordStart& start : line.starts) {
        // Word times stay in order: a reading never moves one back.
        before = qMax(before, reading.placeOf(start.at));
        // The time is copied unchanged and just the place is new. Places 5 and then 3 are stored
        // as 5 and 5.
        made->starts.push_back({start.after, before});
    }
    return made;
}

void LineRomanizer::romanizeChinese(const QString& words, Romanized& into)
{
    PinyinTable& table = pinyin();
    for (qsizetype at = 0; at < words.size();) {
        if (isHan(words[at])) {
            // The run is looked up whole, as a character's reading can depend on its word: 行 is
            // háng in 银行 but xíng in 行走.
            const qsizetype end = runEnd(words, at, isHan);
            const QString run = words.mid(at, end - at);
            const QString traditional = toTraditional_.convert(run);
            const std::vector<QString> syllables = table.syllablesOf(run, traditional);
            for (qsizetype k = 0; k < run.size(); ++k) {
                into.addBlank();
                // syllablesOf must give one entry for each character of the run, since k indexes
                // both. An empty entry leaves that character as written; each syllable stands
                // apart, so 你好 gives nǐ hǎo.
                const QString& syllable = syllables[size_t(k)];
                into.add(at + k, at + k + 1,
                         syllable.isEmpty() ? QStringView(run).mid(k, 1) : QStringView(syllable));
            }
            into.addBlank();
            at = end;
        } else if (!words[at].isSpace() && words[at].unicode() < 0x2E80 &&
                   latinPunctuation(words[at]).isEmpty()) {
            at = addLatinRun(words, at, into);
        } else {
            addAsWritten(words, at, into);
            ++at;
        }
    }
}

void LineRomanizer::romanizeJapanese(const QString& words, Romanized& into)
{
    JapaneseReadings& readings = japanese();
    std::vector<JapaneseReadings::Word> found = readings.wordsOf(words);
    // An empty result without a failure is not an error: the loops below then write the whole line
    // as it stands.
    if (found.empty() && !readings.failure().isEmpty()) {
        // No dictionary: kana read as they are, kanji left as written.
        for (qsizetype at = 0; at < words.size();) {
            if (isKana(words[at])) {
                const qsizetype end = runEnd(words, at, isKana);
                // Without a dictionary there are no word bounds, so a whole run of kana becomes
                // one word.
                into.add(at, end, hepburnOf(QStringView(words).mid(at, end - at)));
                into.addBlank();
                at = end;
            } else {
                addAsWritten(words, at, into);
                ++at;
            }
        }
        return;
    }
    // The first character not yet written. Gaps between the found words and the rest after the
    // last one are filled from it, so the words must come in text order.
    qsizetype at = 0;
    bool joinNext = false;
    bool doubleNext = false; // the word before ended in ッ
    for (const JapaneseReadings::Word& word : found) {
        for (; at < word.from; ++at)
            addAsWritten(words, at, into); // blanks MeCab passes over
        const QString surface = words.mid(word.from, word.to - word.from);
        at = word.to;
        bool cjk = false;
        // One kana, Han or Hangul character is enough to treat the word as one to read; the others
        // are symbols, Latin words or numbers.
        for (QChar c : surface)
            cjk = cjk || isKana(c) || isHan(c) || isHangulSyllable(c);
        if (!cjk) {
            if (word.partOfSpeech == u"記号") {
                for (qsizetype k = word.from; k < word.to; ++k)
                    addAsWritten(words, k, into);
            } else {
                addLatinRun(words, word.from, into);
            }
            // A symbol or Latin word ends what the word before it asked for, so neither joining
            // nor doubling reaches across it.
            joinNext = false;
            doubleNext = false;
            continue;
        }
        // Endings and helpers are written with the word they follow:
        // 知らない shiranai, 行きます ikimasu.
        const bool joined = joinNext || word.partOfSpeech == u"助動詞" || word.kind == u"接尾" ||
                            word.kind == u"非自立" ||
                            (word.kind == u"接続助詞" && (surface == u"て" || surface == u"で"));
        // Read and cleared in one step, so a doubling reaches no further than the very next word.
        // That word is also written without a blank, as the doubled consonant binds the two.
        const bool doubledBefore = std::exchange(doubleNext, false);
        if (!joined && !doubledBefore)
            into.addBlank();
        // A prefix joins the word after it: お and 花, found as two words, give ohana.
        joinNext = word.partOfSpeech == u"接頭詞";
        QString romaji;
        if (!word.pronounced.isEmpty()) {
            QString pronounced = word.pronounced;
            // A word ending in ッ doubles the next one's consonant: 向かって mukatte.
            const bool doubles = pronounced.endsWith(u'ッ') || pronounced.endsWith(u'っ');
            // The ッ is cut off because the consonant it doubles is in the next word. ムカッ leaves
            // muka here, and the te that follows becomes tte.
            if (doubles)
                pronounced.chop(1);
            romaji = hepburnOf(pronounced);
            doubleNext = doubles;
        } else {
            bool allKana = true;
            for (QChar c : surface)
                allKana = allKana && isKana(c);
            // Without a pronunciation, kana can still be read by themselves, but a word with any
            // other character in it is kept as written.
            romaji = allKana ? hepburnOf(surface) : surface;
        }
        // Decided by the written form after the reading is made, so it holds both for a given
        // pronunciation and for the kana fallback, where は would read ha.
        if (word.partOfSpeech == u"助詞") {
            // Particles as they are said: は wa, へ e, を o.
            if (surface == u"は")
                romaji = QStringLiteral("wa");
            else if (surface == u"へ")
                romaji = QStringLiteral("e");
            else if (surface == u"を")
                romaji = QStringLiteral("o");
        }
        // A vowel has no consonant to double and is left alone. Before ch the added letter is t,
        // so chi becomes tchi; otherwise the first letter is repeated. This follows the particle
        // rules so that it works on the final spelling.
        if (doubledBefore && !romaji.isEmpty() && !QStringView(u"aiueon").contains(romaji.front()))
            romaji.prepend(romaji.startsWith(QStringLiteral("ch")) ? QChar(u't') : romaji.front());
        into.add(word.from, word.to, romaji);
    }
    for (; at < words.size(); ++at)
        addAsWritten(words, at, into);
}
