// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Romanized.h"

#include <QStringView>

// Whether c is a precomposed Hangul syllable.
bool isHangulSyllable(QChar c);

// A run of Hangul syllables (one word: no blank inside) in the Revised
// Romanization of Korean, with its sound changes between syllables:
// a final consonant carried over to a following ㅇ (읽어 ilgeo), ㅎ silent
// before a vowel (좋아 joa) and aspirating a plosive next to it (좋고 joko,
// 축하 chuka), nasals before ㄴ and ㅁ (합니다 hamnida), ㄹ with ㄴ or ㄹ
// as ll (신라 silla), ㄴ for ㄹ after other consonants (종로 jongno), ㄷ and ㅌ
// before 이 as j and ch (같이 gachi). Tensing is not written, as the
// romanization says. word: source indexes [from, from + word.size()).
void romanizeHangulWord(QStringView word, qsizetype from, Romanized& into);
