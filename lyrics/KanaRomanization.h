// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Romanized.h"

#include <QString>
#include <QStringView>

// Kana in the modified Hepburn romanization: し shi, ち chi, つ tsu, ふ fu,
// じ ji, を o, ん n (n' before a vowel or y), っ doubling the next consonant
// (っち tchi), ゃゅょ joined (きょ kyo), ー lengthening the vowel before it
// (ō). Other characters stay as they are.
QString hepburnOf(QStringView kana);
