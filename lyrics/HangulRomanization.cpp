// SPDX-License-Identifier: GPL-3.0-or-later
#include "HangulRomanization.h"

#include <array>
#include <vector>

namespace
{
constexpr char16_t kFirstSyllable = 0xAC00;
constexpr char16_t kLastSyllable = 0xD7A3;

// The consonants, in the order of the syllables' initials; a final ㅇ (ng)
// is a sound of its own, unlike the silent initial.
enum Consonant : int {
    G,
    GG,
    N,
    D,
    DD,
    R,
    M,
    B,
    BB,
    S,
    SS,
    Silent,
    J,
    JJ,
    CH,
    K,
    T,
    P,
    H,
    Ng,
    None = -1,
};

// Each final as the consonants written: a double final is two.
constexpr std::array<std::array<int, 2>, 28> kFinals = {{
    {None, None}, {G, None}, {GG, None}, {G, S},    {N, None}, {N, J},    {N, H},
    {D, None},    {R, None}, {R, G},     {R, M},    {R, B},    {R, S},    {R, T},
    {R, P},       {R, H},    {M, None},  {B, None}, {B, S},    {S, None}, {SS, None},
    {Ng, None},   {J, None}, {CH, None}, {K, None}, {T, None}, {P, None}, {H, None},
}};

constexpr std::array<const char16_t*, 19> kInitialLetters = {
    u"g",  u"kk", u"n", u"d",  u"tt", u"r", u"m", u"b", u"pp", u"s",
    u"ss", u"",   u"j", u"jj", u"ch", u"k", u"t", u"p", u"h"};
constexpr std::array<const char16_t*, 21> kVowelLetters = {
    u"a",  u"ae", u"ya", u"yae", u"eo", u"e",  u"yeo", u"ye", u"o",  u"wa", u"wae",
    u"oe", u"yo", u"u",  u"wo",  u"we", u"wi", u"yu",  u"eu", u"ui", u"i"};

// What a final sounds as at the end of a syllable.
enum class Coda { None, K, T, P, N, L, M, Ng };

Coda codaOf(int consonant)
{
    switch (consonant) {
    case G:
    case GG:
    case K:
        return Coda::K;
    case D:
    case S:
    case SS:
    case J:
    case CH:
    case T:
    case H:
        return Coda::T;
    case B:
    case P:
        return Coda::P;
    case N:
        return Coda::N;
    case R:
        return Coda::L;
    case M:
        return Coda::M;
    case Ng:
        return Coda::Ng;
    default:
        return Coda::None;
    }
}

const char16_t* codaLetters(Coda coda)
{
    switch (coda) {
    case Coda::K:
        return u"k";
    case Coda::T:
        return u"t";
    case Coda::P:
        return u"p";
    case Coda::N:
        return u"n";
    case Coda::L:
        return u"l";
    case Coda::M:
        return u"m";
    case Coda::Ng:
        return u"ng";
    case Coda::None:
        break;
    }
    return u"";
}

struct Syllable {
    int initial;
    int vowel;
    std::vector<int> final; // the consonants written, then as they sound
    Coda coda = Coda::None;
    bool liquidOnset = false; // an initial ㄹ after an l, written l
};

int aspirated(int consonant)
{
    switch (consonant) {
    case G:
        return K;
    case D:
        return T;
    case B:
        return P;
    case J:
        return CH;
    default:
        return consonant;
    }
}

// A double final that stays in its syllable sounds as one of its two.
int simplified(const std::vector<int>& final, int next)
{
    if (final.size() < 2)
        return final.empty() ? None : final.front();
    const int first = final[0];
    const int second = final[1];
    if (first == R && second == G)
        return next == G ? R : G; // 읽다 ikda, 읽고 ilgo
    if (first == R && (second == M || second == P))
        return second == M ? M : B;
    if (second == S && first == B)
        return B;
    if (first == R || first == N)
        return first;
    return first; // ㄳ
}
} // namespace

bool isHangulSyllable(QChar c)
{
    return c.unicode() >= kFirstSyllable && c.unicode() <= kLastSyllable;
}

void romanizeHangulWord(QStringView word, qsizetype from, Romanized& into)
{
    std::vector<Syllable> syllables;
    syllables.reserve(size_t(word.size()));
    for (QChar c : word) {
        const int index = c.unicode() - kFirstSyllable;
        Syllable syllable{index / (21 * 28), index / 28 % 21, {}};
        for (int consonant : kFinals[size_t(index % 28)]) {
            if (consonant != None)
                syllable.final.push_back(consonant);
        }
        syllables.push_back(std::move(syllable));
    }
    for (size_t at = 0; at < syllables.size(); ++at) {
        Syllable& here = syllables[at];
        Syllable* next = at + 1 < syllables.size() ? &syllables[at + 1] : nullptr;
        std::vector<int>& final = here.final;
        if (next && !final.empty() && final.back() != Ng) {
            if (next->initial == Silent) {
                // Carried over to the vowel after it; ㅎ is not heard there.
                if (final.back() == H)
                    final.pop_back();
                if (!final.empty()) {
                    int moved = final.back();
                    final.pop_back();
                    if (next->vowel == 20 && (moved == D || moved == T))
                        moved = moved == D ? J : CH; // 굳이 guji, 같이 gachi
                    next->initial = moved;
                }
            } else if (next->initial == H && final.back() != H) {
                const int last = final.back();
                if (aspirated(last) != last) {
                    final.pop_back(); // 축하 chuka
                    next->initial = aspirated(last);
                } else if (last == S || last == SS) {
                    final.pop_back(); // 깨끗하다: ㅅ heard as ㄷ, then aspirated
                    next->initial = T;
                }
            } else if (final.back() == H) {
                final.pop_back();
                if (aspirated(next->initial) != next->initial)
                    next->initial = aspirated(next->initial); // 좋고 joko
                else if (next->initial == S)
                    next->initial = SS; // 좋습니다
                else if (next->initial == N && final.empty())
                    final.push_back(N); // 놓는 nonneun
            }
        }
        if (!final.empty() && final.back() == H && !next)
            final.back() = D; // heard as t at the end
        here.coda = codaOf(simplified(final, next ? next->initial : None));
        if (!next)
            continue;
        // What the next initial does to this final, and it to the next.
        switch (next->initial) {
        case N:
        case M:
            if (here.coda == Coda::K)
                here.coda = Coda::Ng; // 백마 baengma
            else if (here.coda == Coda::T)
                here.coda = Coda::N; // 있는 inneun
            else if (here.coda == Coda::P)
                here.coda = Coda::M; // 합니다 hamnida
            else if (here.coda == Coda::L && next->initial == N)
                next->liquidOnset = true; // 설날 seollal
            break;
        case R:
            if (here.coda == Coda::N || here.coda == Coda::L) {
                here.coda = Coda::L; // 신라 silla
                next->liquidOnset = true;
            } else if (here.coda != Coda::None) {
                next->initial = N; // 종로 jongno, 국립 gungnip
                if (here.coda == Coda::K)
                    here.coda = Coda::Ng;
                else if (here.coda == Coda::P)
                    here.coda = Coda::M;
                else if (here.coda == Coda::T)
                    here.coda = Coda::N;
            }
            break;
        default:
            break;
        }
    }
    for (size_t at = 0; at < syllables.size(); ++at) {
        const Syllable& syllable = syllables[at];
        QString piece =
            syllable.liquidOnset
                ? QStringLiteral("l")
                : QString::fromUtf16(kInitialLetters[size_t(qBound(0, syllable.initial, 18))]);
        piece += QString::fromUtf16(kVowelLetters[size_t(syllable.vowel)]);
        piece += QString::fromUtf16(codaLetters(syllable.coda));
        into.add(from + qsizetype(at), from + qsizetype(at) + 1, piece);
    }
}
